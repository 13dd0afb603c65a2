#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantaro::operations {

// The text after the last "\", "/" or ":" of a path; empty when the path ends in a separator.
std::string FileNamePart(std::string_view path);

// A path the effect chain may rename a file to: absolute (a "/" path, or a drive letter with
// ":\" or ":/"), and a file-name part that is not empty and holds none of ? / \ < > * | : ".
bool IsUsableFilePath(std::string_view path);

// Renames oldPath to newPath when newPath is usable and no file is there yet; true when renamed.
bool RenameIfUsable(const std::string& oldPath, const std::string& newPath);

// A colour 0x00BBGGRR (red in the lowest byte) as "#RRGGBB" in upper-case hexadecimal.
std::string ColorToHexText(std::uint32_t colour);

}  // namespace vantaro::operations
