#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/tool_files.h"

namespace vantaro::platform::tool_files {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsRunnable(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

const char* ToolFileName() {
    return "ffmpeg";
}

std::string CachedTool(const std::string& runDirectory, ToolUse use) {
    return runDirectory + (use == ToolUse::Conversion ? "/Cache/bin/ffmpeg" : "/Cache/ffmpeg");
}

std::string FindOnPath(const std::string& name) {
    const std::string path = Environment("PATH");
    std::string_view rest = path;
    while (!rest.empty()) {
        auto colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (folder.empty()) continue;
        std::string candidate = std::string(folder) + "/" + name;
        if (IsRunnable(candidate)) return candidate;
    }
    return {};
}

}  // namespace vantaro::platform::tool_files
