// vantaro-cli: the batches of the desktop program, run from a terminal.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli_arguments.h"
#include "command_help.h"
#include "commands.h"

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: vantaro-cli COMMAND [OPTIONS] ...\n\ncommands:\n";
    for (const auto& command : vantaro::cli::Commands()) out << "  " << command.usage << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // A tool that has gone away must show up as a failed write, not end this program.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? vantaro::cli::kExitUsage : 0;
    }
    if (args[0] == "--version") {
        std::cout << vantaro::cli::VersionLine() << "\n";
        return 0;
    }
    for (const auto& command : vantaro::cli::Commands()) {
        if (args[0] == command.name) {
            std::vector<std::string> rest(args.begin() + 1, args.end());
            if (vantaro::cli::AsksForHelp(rest)) {
                vantaro::cli::PrintCommandHelp(std::cout, command);
                return 0;
            }
            return command.run(rest);
        }
    }
    std::cerr << "unknown command: " << args[0] << "\n";
    PrintUsage(std::cerr);
    return vantaro::cli::kExitUsage;
}
