#include "platform/tool_location.h"

#include "platform/tool_files.h"

namespace vantaro::platform {

namespace {

// The tool VANTARO_FFMPEG names, when it is set; true when it can be run.
bool TakeNamedTool(ToolLocation& location) {
    const std::string named = tool_files::Environment("VANTARO_FFMPEG");
    if (named.empty()) return false;
    location.places.push_back("VANTARO_FFMPEG=" + named);
    if (!tool_files::IsRunnable(named)) return false;
    location.path = named;
    return true;
}

void TakeToolOnPath(ToolLocation& location) {
    const std::string name = tool_files::ToolFileName();
    location.places.push_back(name + " on PATH");
    location.path = tool_files::FindOnPath(name);
}

}  // namespace

ToolLocation LocateTool(const std::string& runDirectory, ToolUse use) {
    ToolLocation location;
    if (TakeNamedTool(location)) return location;
    const std::string cached = tool_files::CachedTool(runDirectory, use);
    location.places.push_back(cached);
    if (tool_files::IsRunnable(cached)) {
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
