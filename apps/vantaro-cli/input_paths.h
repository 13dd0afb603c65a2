#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/processing_list.h"

namespace vantaro::cli {

// The PATH arguments of a processing subcommand as the list's rows, in the order given (a file
// alone, a folder's videos). A path that does not exist refuses the whole command: a mistyped
// name must not start a batch on the others. Gives the refusal, or nothing when all is well.
// Folders' videos of other types are listed with `allVideoTypes`, otherwise counted on stderr.
std::optional<std::string> ImportInputPaths(core::ProcessingList& list,
                                            const std::vector<std::string>& paths,
                                            bool allVideoTypes = false);

// --out ROOT, made with its missing parents; the refusal names it when it cannot be made (a file
// in the way, no permission).
std::optional<std::string> CreateOutputRoot(const std::string& root);

}  // namespace vantaro::cli
