#pragma once

#include <string>
#include <string_view>

namespace vantaro::core {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// The bytes as valid UTF-8 for showing and for JSON: each maximal ill-formed part becomes one
// U+FFFD, as Unicode recommends, and well-formed text comes back unchanged. File names and tool
// output are bytes, not text; a path handed to a tool keeps its real bytes and only its
// rendering passes through here.
std::string ValidUtf8(std::string_view bytes);

}  // namespace vantaro::core
