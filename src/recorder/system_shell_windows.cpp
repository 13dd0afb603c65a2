#include "recorder/system_shell.h"

namespace vantaro::recorder {

std::vector<std::string> SystemShellArgv() {
    // /D: no AutoRun commands from the registry print into the console first. The code page
    // switch makes cmd read the typed (UTF-8) command lines as UTF-8, so Chinese names survive.
    return {"cmd.exe", "/D", "/V:OFF", "/K", "chcp", "65001", ">NUL"};
}

std::string_view ShellLineEnd() {
    return "\r\n";
}

}  // namespace vantaro::recorder
