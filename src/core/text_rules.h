#pragma once

#include <string>
#include <string_view>

namespace vantaro::core {

// The leading decimal number of a text: blanks and one sign may precede it, full-width digits
// count as digits; 0 when the text has no leading number.
long long TextToInt(std::string_view text);

// Rounds to the given number of decimals, halves away from zero.
double RoundHalfAway(double value, int decimals);

// A number as the program writes it into cells, labels and logs: shortest form, at most 13
// significant digits, no trailing zeros (12.50 -> "12.5", 3.00 -> "3").
std::string NumberText(double value);

// NumberText of the value rounded to two decimals.
std::string TwoDecimalsText(double value);

}  // namespace vantaro::core
