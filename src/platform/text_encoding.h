#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantaro::platform {

// Text in "UTF-16LE", "UTF-16BE" or "GB18030" as UTF-8. Strict: nothing when a sequence cannot
// be converted. Lenient: such a sequence becomes U+FFFD, so that the rest of the text still
// comes through. Nothing either way when the system knows no such encoding.
std::optional<std::string> ConvertToUtf8(std::string_view bytes, const char* encoding, bool strict);

}  // namespace vantaro::platform
