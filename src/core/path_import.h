#pragma once

#include <string>
#include <vector>

#include "core/processing_list.h"

namespace vantaro::core {

// The rows for paths named on a command line, in the order given: a folder lists its videos as a
// drop of it would, a file is listed alone whatever its name says (the user chose it). A file
// named twice, or named and inside a named folder, is listed once: two rows would write one
// output. Rows are numbered from 1. Every path is expected to exist. A folder that cannot be
// listed fills `error` (if given) with its path and the system's reason, the first one only.
std::vector<ProcessingTask> ListPaths(const std::vector<std::string>& paths,
                                      std::string* error = nullptr);

// "追加": adds the rows ListPaths gives for `paths` after the list's own, numbered on from them,
// leaving out every file that is on the list already (under whatever spelling). Returns how many
// rows were added.
int AppendPaths(ProcessingList& list, const std::vector<std::string>& paths,
                std::string* error = nullptr);

}  // namespace vantaro::core
