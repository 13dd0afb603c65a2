#pragma once

#include <string>
#include <string_view>

namespace vantaro::platform {

// Text is UTF-8 everywhere inside the program; Windows takes and gives UTF-16. These convert at
// each Windows call. Invalid input becomes U+FFFD rather than failing.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace vantaro::platform
