#include "platform/tool_location.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace vantaro::platform {

namespace {

bool IsExecutableFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        auto colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (folder.empty()) continue;
        std::string candidate = std::string(folder) + "/" + std::string(name);
        if (IsExecutableFile(candidate)) return candidate;
    }
    return {};
}

// The tool VANTARO_FFMPEG names, when it is set; true when it can be run.
bool TakeNamedTool(ToolLocation& location) {
    const char* named = std::getenv("VANTARO_FFMPEG");
    if (named == nullptr || *named == '\0') return false;
    location.places.push_back(std::string("VANTARO_FFMPEG=") + named);
    if (!IsExecutableFile(named)) return false;
    location.path = named;
    return true;
}

void TakeToolOnPath(ToolLocation& location) {
    location.places.push_back("ffmpeg on PATH");
    location.path = FindOnPath("ffmpeg");
}

}  // namespace

ToolLocation LocateTool(const std::string& runDirectory, ToolUse use) {
    ToolLocation location;
    if (TakeNamedTool(location)) return location;
    std::string cached =
        runDirectory + (use == ToolUse::Conversion ? "/Cache/bin/ffmpeg" : "/Cache/ffmpeg");
    location.places.push_back(cached);
    if (IsExecutableFile(cached)) {
        location.path = cached;
        return location;
    }
    TakeToolOnPath(location);
    return location;
}

ToolLocation LocateNodeTool() {
    ToolLocation location;
    if (TakeNamedTool(location)) return location;
    TakeToolOnPath(location);
    return location;
}

std::string MissingToolMessage(const ToolLocation& location) {
    std::string text = "找不到媒体工具 ffmpeg，已查找：";
    for (std::size_t i = 0; i < location.places.size(); ++i) {
        text += (i ? "；" : "") + location.places[i];
    }
    return text;
}

}  // namespace vantaro::platform
