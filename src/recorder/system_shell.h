#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantaro::recorder {

// The command interpreter that the recording page keeps open, as this system has it: /bin/sh,
// or cmd.exe on Windows (with delayed expansion off, so that the quoting of ShellCommandLine
// holds, and typed text read as UTF-8). The build picks one file per system.
std::vector<std::string> SystemShellArgv();

// What ends a command typed into it.
std::string_view ShellLineEnd();

}  // namespace vantaro::recorder
