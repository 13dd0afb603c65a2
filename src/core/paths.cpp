#include "core/paths.h"

#include <filesystem>

#include "platform/file_path.h"

namespace vantaro::core {

namespace {

// "/", and the system's own separator where that is another (a backslash on Windows).
bool IsPathSeparator(char c) {
    return c == '/' || c == static_cast<char>(std::filesystem::path::preferred_separator);
}

}  // namespace

std::string SiblingPath(std::string_view path, std::string_view name) {
    std::size_t nameStart = path.size();
    while (nameStart > 0 && !IsPathSeparator(path[nameStart - 1])) --nameStart;
    std::string sibling(path.substr(0, nameStart));
    sibling += name;
    return sibling;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || !IsPathSeparator(path.back())) {
        // The folder's own style: a folder written with backslashes gets one, others a slash.
        const char native = static_cast<char>(std::filesystem::path::preferred_separator);
        path += path.find(native) != std::string::npos ? native : '/';
    }
    path += name;
    return path;
}

std::string ToolPathArgument(std::string_view path) {
    if (!path.empty() && (path.front() == '/' || platform::FilePath(path).is_absolute())) {
        return std::string(path);
    }
    return "./" + std::string(path);
}

std::string AbsolutePath(std::string_view path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(platform::FilePath(path), error);
    return error ? std::string(path) : platform::PathText(absolute.lexically_normal());
}

}  // namespace vantaro::core
