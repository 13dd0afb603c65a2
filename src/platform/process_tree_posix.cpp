#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/process_tree.h"

namespace vantaro::platform {

namespace {

// The parent's id from /proc/PID/stat: the fourth field, counted after the command name, which
// is in parentheses and may itself hold blanks and parentheses.
long ParentOf(const std::filesystem::path& statFile) {
    std::ifstream file(statFile);
    std::string text;
    std::getline(file, text);
    const auto nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) return -1;
    char state = 0;
    long parent = -1;
    std::istringstream fields(text.substr(nameEnd + 1));
    fields >> state >> parent;
    return fields ? parent : -1;
}

}  // namespace

bool HasChildProcesses(long pid) {
    if (pid <= 0) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (ParentOf(entry.path() / "stat") == pid) return true;
    }
    return false;
}

}  // namespace vantaro::platform
