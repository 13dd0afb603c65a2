#include "recorder/shell_quote.h"

namespace vantaro::recorder {

std::string ShellQuote(std::string_view argument) {
    std::string quoted = "'";
    for (char c : argument) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string ShellCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const auto& argument : argv) {
        if (!line.empty()) line += ' ';
        line += ShellQuote(argument);
    }
    return line;
}

}  // namespace vantaro::recorder
