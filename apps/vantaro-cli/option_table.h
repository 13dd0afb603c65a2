#pragma once

#include <string_view>
#include <vector>

namespace vantaro::cli {

// How an option's value is checked before anything runs.
enum class ValueKind {
    Flag,          // no value
    Whole,         // a whole number from `lowest` to `highest`
    Real,          // a finite decimal number from `lowest` to `highest`
    Time,          // HH:MM:SS[.ff] or seconds, from 0 to `highest` seconds
    Choice,        // one of `choices` ("mp4|flv|mkv|ts"), in any case
    ExistingFile,  // a file of data that exists now
    Text,          // anything; the subcommand checks its form itself
};

// One option as the parser, the help, the man page check and the shell completion read it.
// `help` is the program's own text; the English comes from the catalogue.
struct OptionSpec {
    std::string_view name;       // without the leading "--"
    std::string_view valueName;  // "N", "FILE"; empty for a flag
    ValueKind kind = ValueKind::Flag;
    double lowest = 0;
    double highest = 0;
    std::string_view choices;   // for ValueKind::Choice
    std::string_view fallback;  // the default as shown; empty: none
    std::string_view help;
    bool required = false;
    bool repeatable = false;  // every occurrence is kept (--sbatch-arg)
};

// The exit codes a subcommand's help lists.
enum class ExitCodes { Batch, Single, Slurm };

// One subcommand: everything its help says, and every option it accepts. Adding an option is one
// line in its table (option_table.cpp); the subcommand then reads it by name.
struct CommandSpec {
    std::string_view name;
    std::string_view operands;        // "PATH...", "FILE", "DIR"
    std::string_view summary;         // what it does, one or more lines
    std::vector<OptionSpec> options;  // its own; processing subcommands add the shared ones
    bool processing = false;
    ExitCodes exits = ExitCodes::Single;
    std::string_view example;
    bool internal = false;  // run by the cluster, not shown to a person
};

const std::vector<CommandSpec>& CommandSpecs();
// Nothing when no subcommand has the name.
const CommandSpec* FindCommandSpec(std::string_view name);
// The options the processing subcommands share (output, jobs, reports, Slurm).
const std::vector<OptionSpec>& SharedProcessingOptions();
// The options of the processing subcommands that encode (all but convert).
const std::vector<OptionSpec>& EncodingOptions();
// Every option the subcommand accepts, its own first.
std::vector<const OptionSpec*> OptionsOf(const CommandSpec& command);

}  // namespace vantaro::cli
