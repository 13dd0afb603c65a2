#pragma once

#include <string>

#include "platform/tool_location.h"

// What the tool lookup asks of the system; each system's half answers (tool_files_*.cpp).
namespace vantaro::platform::tool_files {

// The value of the environment variable, as UTF-8; empty when it is not set.
std::string Environment(const char* name);

// Whether the path names a file this program may start.
bool IsRunnable(const std::string& path);

// The tool's file name on this system ("ffmpeg", "ffmpeg.exe").
const char* ToolFileName();

// The copy of the tool kept in the Cache folder under the run directory.
std::string CachedTool(const std::string& runDirectory, ToolUse use);

// The first runnable file of that name in a folder of PATH; empty when there is none.
std::string FindOnPath(const std::string& name);

}  // namespace vantaro::platform::tool_files
