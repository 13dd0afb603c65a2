#pragma once

#include <string>
#include <vector>

#include "core/output_plan.h"
#include "download/download_list.h"

namespace vantaro::download {

// The outputs of the download rows from `firstRow` on, named by the one planner as every batch's
// are: no two rows, and no row and a playlist read from a file, write one file. A row whose name
// is refused gets no output. Looks at the save folder only (a dry run shows this very plan).
std::vector<core::RowOutputs> PlanDownloads(const DownloadList& list, int firstRow,
                                            const std::string& saveFolder);

}  // namespace vantaro::download
