#include "platform/windows_command_line.h"

#include <string_view>

namespace vantaro::platform {

namespace {

void AppendArgument(std::string& line, std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them: then each stands for half.
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

}  // namespace

std::optional<std::string> WindowsCommandLine(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty() ||
        argv[0].find_first_of(std::string_view("\"\0", 2)) != std::string::npos) {
        return std::nullopt;
    }
    std::string line = "\"" + argv[0] + "\"";
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (argv[i].find('\0') != std::string::npos) return std::nullopt;
        line += ' ';
        AppendArgument(line, argv[i]);
    }
    return line;
}

std::optional<std::string> CmdCommandLine(const std::vector<std::string>& argv) {
    for (const auto& argument : argv) {
        if (argument.find_first_of(std::string_view("%\r\n\0", 4)) != std::string::npos) {
            return std::nullopt;
        }
    }
    auto line = WindowsCommandLine(argv);
    if (!line) return std::nullopt;
    std::string escaped;
    for (char c : *line) {
        if (std::string_view("()!^\"<>&|").find(c) != std::string_view::npos) escaped += '^';
        escaped += c;
    }
    return escaped;
}

}  // namespace vantaro::platform
