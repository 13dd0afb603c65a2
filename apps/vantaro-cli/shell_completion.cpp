/*
 * Writes a bash completion script built from the program's command and option table. The first
 * word completes to every non-internal command plus help, --help and --version. After a command, a
 * word starting with "-" completes to that command's options, the word after a choice option
 * completes to its choices, the word after a number or time option gets nothing, and any other
 * word completes as a file name. CommandSpecs is walked three times: once for the command list,
 * once for the per-command option case and once for the value case.
 */
#include "shell_completion.h"

#include <set>
#include <string>

#include "option_table.h"

namespace vantaro::cli {

namespace {

// Choices are stored separated by '|', but compgen -W needs space-separated words, so "fast|slow"
// becomes "fast slow".
std::string Words(std::string_view choices) {
    std::string words(choices);
    for (char& c : words) {
        if (c == '|') c = ' ';
    }
    return words;
}

}  // namespace

void WriteBashCompletion(std::ostream& out) {
    std::string commands;
    // Internal commands stay out of the first-word list and the per-command options, but their
    // options still feed the value case below.
    for (const auto& command : CommandSpecs()) {
        if (!command.internal)
            commands += (commands.empty() ? "" : " ") + std::string(command.name);
    }
    out << "# bash completion for vantaro-cli; written by `vantaro-cli completion bash` from the\n"
           "# program's own option table.\n"
           "_vantaro_cli() {\n"
           "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
           "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
           "        COMPREPLY=($(compgen -W \""
        << commands
        << " help --help --version\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    local options=\"\"\n"
           "    case \"${COMP_WORDS[1]}\" in\n";
    for (const auto& command : CommandSpecs()) {
        if (command.internal) continue;
        std::string options;
        for (const auto* option : OptionsOf(command)) options += " --" + std::string(option->name);
        out << "        " << command.name << ") options=\"--help" << options << "\" ;;\n";
    }
    out << "        help) COMPREPLY=($(compgen -W \"" << commands
        << "\" -- \"$cur\")); return ;;\n"
           "    esac\n"
           "    case \"$prev\" in\n";
    // Options are matched on the previous word alone, so an option that several commands share
    // gets one case branch, taken from the first command that lists it. Flags take no value and
    // get no branch.
    std::set<std::string_view> seen;
    std::string valued;
    for (const auto& command : CommandSpecs()) {
        for (const auto* option : OptionsOf(command)) {
            if (option->kind == ValueKind::Flag || !seen.insert(option->name).second) continue;
            if (option->kind == ValueKind::Choice) {
                out << "        --" << option->name << ") COMPREPLY=($(compgen -W \""
                    << Words(option->choices) << "\" -- \"$cur\")); return ;;\n";
            } else if (option->kind == ValueKind::Whole || option->kind == ValueKind::Real ||
                       option->kind == ValueKind::Time) {
                // Number and time options are joined into one pattern such as "--a|--b" whose
                // branch returns with nothing offered, so no file names are suggested where a
                // number belongs.
                valued += (valued.empty() ? "--" : "|--") + std::string(option->name);
            }
        }
    }
    // A number or a time: nothing to offer.
    if (!valued.empty()) out << "        " << valued << ") return ;;\n";
    // Reached when the previous word is not a valued option. A word starting with "-" completes
    // from the options set by the first case; anything else completes as a file name, and -o
    // filenames lets bash treat those as paths.
    out << "    esac\n"
           "    if [[ \"$cur\" == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "}\n"
           "complete -o filenames -F _vantaro_cli vantaro-cli\n";
}

}  // namespace vantaro::cli
