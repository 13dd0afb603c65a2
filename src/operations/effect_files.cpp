#include "operations/effect_files.h"
#include "platform/file_path.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace vantaro::operations {

std::string FileNamePart(std::string_view path) {
    std::size_t last = path.find_last_of("\\/:");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

bool IsUsableFilePath(std::string_view path) {
    if (path.empty()) return false;
    bool posixAbsolute = path.front() == '/';
    bool driveAbsolute =
        std::isalpha(static_cast<unsigned char>(path.front())) &&
        (path.find(":\\") != std::string_view::npos || path.find(":/") != std::string_view::npos);
    if (!posixAbsolute && !driveAbsolute) return false;
    std::string name = FileNamePart(path);
    return !name.empty() && name.find_first_of("?/\\<>*|:\"") == std::string::npos;
}

bool RenameIfUsable(const std::string& oldPath, const std::string& newPath) {
    if (!IsUsableFilePath(newPath)) return false;
    std::error_code error;
    // A move never replaces a file that is already there.
    if (std::filesystem::exists(platform::FilePath(newPath), error)) return false;
    std::filesystem::rename(platform::FilePath(oldPath), platform::FilePath(newPath), error);
    return !error;
}

std::string ColorToHexText(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFFu, (colour >> 8) & 0xFFu,
                  (colour >> 16) & 0xFFu);
    return text;
}

}  // namespace vantaro::operations
