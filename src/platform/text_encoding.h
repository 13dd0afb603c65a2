#pragma once

#include <string>
#include <string_view>

namespace vantaro::platform {

// Text in "UTF-16LE", "UTF-16BE" or "GB18030" as UTF-8. A sequence that cannot be converted
// becomes U+FFFD, so that the rest of the text still comes through; empty when the system
// knows no such encoding.
std::string ConvertToUtf8(std::string_view bytes, const char* encoding);

}  // namespace vantaro::platform
