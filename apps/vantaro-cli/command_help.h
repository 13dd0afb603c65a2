#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "option_table.h"

namespace vantaro::cli {

// Whether a subcommand's arguments ask for its help: "--help" or "-h" before any "--".
bool AsksForHelp(const std::vector<std::string>& args);

// The program's usage: its synopsis and the subcommands a person runs.
void PrintProgramUsage(std::ostream& out);
// --help: the usage, the options every processing subcommand shares (Slurm's too) and the exit
// codes.
void PrintProgramHelp(std::ostream& out);

// A subcommand's help on out: its usage line, what it does with its paths and options, its exit
// codes, and for effects the recipes by number with their captions.
void PrintCommandHelp(std::ostream& out, const CommandSpec& command);
// "vantaro-cli convert [OPTIONS] PATH...", with the options it cannot do without.
std::string CommandUsage(const CommandSpec& command);

// "vantaro-cli VERSION", the version being the project's.
std::string VersionLine();

}  // namespace vantaro::cli
