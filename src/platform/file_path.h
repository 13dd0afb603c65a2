#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vantaro::platform {

// A UTF-8 path as the file system's path type, and back. Where the native path type is UTF-16
// (Windows), a path made straight from a std::string would take the bytes in the C runtime's
// code page and garble every Chinese name; these convert as UTF-8 on every system.
std::filesystem::path FilePath(std::string_view utf8);
std::string PathText(const std::filesystem::path& path);

}  // namespace vantaro::platform
