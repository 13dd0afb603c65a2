#include "recorder/system_shell.h"

namespace vantaro::recorder {

std::vector<std::string> SystemShellArgv() {
    return {"/bin/sh"};
}

std::string_view ShellLineEnd() {
    return "\n";
}

}  // namespace vantaro::recorder
