#pragma once

#include <string>
#include <string_view>

namespace vantaro::core {

// The text strictly between the first start marker and the first end marker after it, or the
// empty text when either is missing. In both markers "#引号" stands for a double quote.
std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker);

// The text after the last occurrence of the marker, or the empty text when it does not occur.
std::string TextAfterLast(std::string_view text, std::string_view marker);

bool Contains(std::string_view text, std::string_view phrase);

}  // namespace vantaro::core
