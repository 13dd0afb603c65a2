#pragma once

#include <string>
#include <vector>

namespace vantaro::platform {

// The container conversion keeps its own copy of the tool under Cache/bin; every other
// operation uses Cache/ffmpeg.
enum class ToolUse { Processing, Conversion };

struct ToolLocation {
    std::string path;                 // empty when no tool was found
    std::vector<std::string> places;  // where it was looked for, in order
    bool Found() const { return !path.empty(); }
};

// Looks for the media tool: the file named by VANTARO_FFMPEG, then the Cache folder under the
// run directory, then "ffmpeg" on PATH.
ToolLocation LocateTool(const std::string& runDirectory, ToolUse use);

// Looks for the media tool where a node of a cluster keeps it: the file named by VANTARO_FFMPEG,
// then "ffmpeg" on PATH. A Cache folder beside a shared program belongs to whichever machine
// set it up, so it is not looked at.
ToolLocation LocateNodeTool();

// The message shown when LocateTool found nothing, naming every place it looked.
std::string MissingToolMessage(const ToolLocation& location);

}  // namespace vantaro::platform
