#pragma once

#include <ostream>

namespace vantaro::cli {

// A bash completion script for vantaro-cli, written from the option table: subcommands, each
// subcommand's options, the choices of an option that has them, and file names where a value
// is a path. The package installs what this writes.
void WriteBashCompletion(std::ostream& out);

}  // namespace vantaro::cli
