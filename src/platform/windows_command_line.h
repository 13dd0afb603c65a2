#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantaro::platform {

// Windows hands a program one command line, which the program's C runtime (or
// CommandLineToArgvW) splits into arguments again. These joins undo exactly that split, so that
// every argument arrives unchanged: a file name never becomes an option or a second argument.
// Plain text with no rules of its own, so it is built and tested on every system.

// The line for CreateProcessW. The program name is quoted whole (its parser takes no escapes
// there); every other argument that is empty or holds a blank or a quote is quoted, with the
// backslashes before a quote (and before the closing quote) doubled. None when the program name
// is empty or holds a quote, or an argument holds a NUL.
std::optional<std::string> WindowsCommandLine(const std::vector<std::string>& argv);

// The line to type into cmd.exe: the same join, with every character that cmd treats specially
// escaped by a caret ("^&", "^\""), quotes included, so that cmd never enters a quoted span and
// removes exactly the carets it was given. For a cmd with delayed expansion off (/V:OFF). None
// when an argument holds a percent sign, which cmd expands as %NAME% even between quotes and
// cannot escape at its prompt, or a line break or a NUL, which end a typed command.
std::optional<std::string> CmdCommandLine(const std::vector<std::string>& argv);

}  // namespace vantaro::platform
