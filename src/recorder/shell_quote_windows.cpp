#include "platform/windows_command_line.h"
#include "recorder/shell_quote.h"

namespace vantaro::recorder {

std::string ShellCommandLine(const std::vector<std::string>& argv) {
    // Rather than a command that cmd would change, a line that says why none was typed.
    return platform::CmdCommandLine(argv).value_or(
        "echo Vantaro: cmd.exe cannot take this command: an argument holds a percent sign or a "
        "line break");
}

}  // namespace vantaro::recorder
