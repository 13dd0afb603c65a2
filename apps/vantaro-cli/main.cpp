// vantaro-cli: the batches of the desktop program, run from a terminal.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli_arguments.h"
#include "cluster_submit.h"
#include "command_help.h"
#include "commands.h"
#include "journal_session.h"
#include "option_table.h"
#include "platform/process.h"
#include "platform/program_start.h"
#include "row_report.h"
#include "shell_completion.h"
#include "shown_text.h"
#include "signal_stop.h"

namespace {

// "未知的子命令：conver", and the nearest subcommand a person may have meant.
std::string UnknownSubcommand(const std::string& name) {
    std::vector<std::string_view> names;
    for (const auto& spec : vantaro::cli::CommandSpecs()) {
        if (!spec.internal) names.push_back(spec.name);
    }
    const std::string nearest = vantaro::cli::NearestName(name, names);
    if (nearest.empty()) return "未知的子命令：" + name;
    return vantaro::cli::ShownWith("未知的子命令：%1（是不是 %2？）", {name, nearest});
}

bool AsksForDryRun(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (arg == "--") return false;
        if (arg == "--dry-run") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A tool that has gone away must show up as a failed write, not end this program.
    std::vector<std::string> args = vantaro::platform::StartProgram(argc, argv);
    namespace journal = vantaro::cli::journal_session;
    // A stop that comes before the subcommand can report its rows still gives a script that
    // asked for JSON a document, of no rows. It is in place before Ctrl+C is taken over, so that
    // no stop can fall between the two and end the program without one.
    std::optional<vantaro::cli::SignalStopScope> early;
    if (!args.empty() && journal::Journalled(args[0]) &&
        std::find(args.begin() + 1, args.end(), "--json") != args.end()) {
        early.emplace([] {
            vantaro::platform::ChildProcess::TerminateAll();
            vantaro::cli::BatchSummary summary;
            summary.exitCode = vantaro::cli::ExitCodeAfterSignals(vantaro::cli::kExitSomeFailed);
            vantaro::cli::WriteRowsJson(std::cout, {}, {}, summary);
            std::cout.flush();
            std::_Exit(summary.exitCode);
        });
    }
    vantaro::cli::InstallSignalStop();
    if (args.empty()) {
        vantaro::cli::PrintProgramUsage(std::cerr);
        return vantaro::cli::kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // "help SUBCOMMAND" is that subcommand's help, as "SUBCOMMAND --help".
        if (args[0] == "help" && args.size() > 1) {
            if (const auto* spec = vantaro::cli::FindCommandSpec(args[1]);
                spec && !spec->internal) {
                vantaro::cli::PrintCommandHelp(std::cout, *spec);
                return 0;
            }
            return vantaro::cli::Refuse(UnknownSubcommand(args[1]));
        }
        vantaro::cli::PrintProgramHelp(std::cout);
        return 0;
    }
    if (args[0] == "completion") {
        if (args.size() == 2 && args[1] == "bash") {
            vantaro::cli::WriteBashCompletion(std::cout);
            return 0;
        }
        return vantaro::cli::Refuse("usage: vantaro-cli completion bash");
    }
    if (args[0] == "--version") {
        std::cout << vantaro::cli::VersionLine() << "\n";
        return 0;
    }
    for (const auto& command : vantaro::cli::Commands()) {
        if (args[0] == command.name) {
            vantaro::cli::SetCommandForHints(command.name);
            std::vector<std::string> rest(args.begin() + 1, args.end());
            if (vantaro::cli::AsksForHelp(rest)) {
                vantaro::cli::PrintCommandHelp(std::cout,
                                               *vantaro::cli::FindCommandSpec(command.name));
                return 0;
            }
            if (auto refused = vantaro::cli::TakeSlurmOptions(command.name, rest)) return *refused;
            // A dry run writes nothing, not even a journal.
            if (journal::Journalled(command.name) && !AsksForDryRun(rest)) {
                journal::Begin(command.name, rest);
            }
            const int code = command.run(rest);
            journal::Close();
            return vantaro::cli::ExitCodeAfterSignals(code);
        }
    }
    return vantaro::cli::Refuse(UnknownSubcommand(args[0]));
}
