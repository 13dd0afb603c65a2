#pragma once

#include <string>

#include "core/batch_journal.h"

namespace vantaro::cli {

// Why `resume` would refuse to go on with this journal, from the same checks it makes (the
// subcommand, the folder the batch began in, the plan, and every row and output the journal
// names held against the plan the batch would get), but without entering a folder, planning on
// the disk, or touching a file: a list of journals may show any of them. Empty when a resume
// would go on.
std::string ResumeRefusal(const core::JournalContents& journal, const std::string& path);

}  // namespace vantaro::cli
