#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "core/processing_context.h"

namespace vantaro::cli {

// --joblog FILE and --progress=jsonl=FILE are truncated when the batch starts, as GNU parallel
// truncates its --joblog: each is a log the user names for this run. Neither may ever be a file
// the batch itself reads or writes, nor the program's journal, so both are checked against the
// batch's plan before anything is opened. A FIFO or a character device (a terminal, /dev/null,
// /dev/stdout on a pipe) takes a stream as before; a folder or any other kind of file is refused.
//
// `otherInputs`: what every row reads besides its own video (a subtitle, a logo, an inset
// video). `journal`: the journal a resumed batch goes on with (empty for a new batch, whose
// journal is made later in the journals' folder, which is refused as a whole).
// The refusal's text, or nothing when both may be written.
std::optional<std::string> CheckFollowFiles(const ReportOptions& report,
                                            core::ProcessingContext& context,
                                            const std::vector<std::string>& otherInputs,
                                            const std::string& journal);

}  // namespace vantaro::cli
