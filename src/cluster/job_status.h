#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cluster/batch_manifest.h"

namespace vantaro::cluster {

// The batch as the local run would show it: every row's eight cells, why each row that did not
// end "完成" ended so, and how many tasks have ended.
struct JobStatus {
    std::vector<core::ProcessingTask> rows;
    std::vector<std::string> reasons;
    std::vector<std::string> logLines;
    int ended = 0;
    int running = 0;
    int pending = 0;
    bool AllEnded() const { return ended == static_cast<int>(rows.size()); }
};

// Combines the manifest, the rows' result files and Slurm's task states (nothing when Slurm did
// not answer). A task that ended without leaving its result (killed, timed out, a node lost) is
// "失败" with Slurm's state in a log line; one that was cancelled is "已停止", as is one that
// Slurm has forgotten once the batch was cancelled.
JobStatus ReadJobStatus(const std::string& jobFolder, const BatchManifest& manifest,
                        const std::optional<std::map<int, std::string>>& taskStates,
                        bool cancelled);

}  // namespace vantaro::cluster
