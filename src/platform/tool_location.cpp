#include "platform/tool_location.h"

namespace vantaro::platform {

std::string MissingToolMessage(const ToolLocation& location) {
    std::string text = "找不到媒体工具 ffmpeg，已查找：";
    for (std::size_t i = 0; i < location.places.size(); ++i) {
        text += (i ? "；" : "") + location.places[i];
    }
    return text;
}

}  // namespace vantaro::platform
