#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantaro::recorder {

// One argument for /bin/sh: in single quotes, where the shell expands nothing, with each
// embedded single quote written as '\'' . Whatever a file name holds, it stays one word.
std::string ShellQuote(std::string_view argument);

// The vector as one command line for the recorder shell, every argument quoted (for cmd.exe on
// Windows: caret-escaped; a vector that cmd cannot take gives an echo that says so).
std::string ShellCommandLine(const std::vector<std::string>& argv);

}  // namespace vantaro::recorder
