#include "cluster/job_status.h"

#include "cluster/job_folder.h"
#include "cluster/slurm_commands.h"

namespace vantaro::cluster {

JobStatus ReadJobStatus(const std::string& jobFolder, const BatchManifest& manifest,
                        const std::optional<std::map<int, std::string>>& taskStates,
                        bool cancelled) {
    JobStatus status;
    for (int i = 0; i < static_cast<int>(manifest.rows.size()); ++i) {
        core::ProcessingTask row = manifest.rows[i].task;
        std::string reason;
        auto result = ReadRowResult(jobFolder, i);
        std::optional<std::string> state;
        if (taskStates) {
            auto found = taskStates->find(i);
            if (found != taskStates->end()) state = found->second;
        }
        const std::string name = row.cells[core::kFileName];
        if (result && result->ended) {
            row = result->task;
            reason = result->reason;
            ++status.ended;
        } else if (!taskStates || (state && IsActiveState(*state))) {
            // Still queued or running (or Slurm did not say): what the node has written so far.
            if (result) row = result->task;
            if (state && *state == "PENDING") {
                ++status.pending;
            } else if (state) {
                ++status.running;
            }
        } else {
            const std::string said = state ? *state : "unknown to Slurm";
            if (said == "CANCELLED" || (!state && cancelled)) {
                row.cells[core::kStatus] = std::string(core::status::kStopped);
                reason = "cancelled";
            } else {
                row.cells[core::kStatus] = std::string(core::status::kFailed);
                reason = "the task ended without a result (Slurm: " + said + ")";
                status.logLines.push_back("row " + std::to_string(i) + " (" + name + "): " +
                                          reason + "; see logs/task-" + std::to_string(i) + ".log");
            }
            ++status.ended;
        }
        status.rows.push_back(std::move(row));
        status.reasons.push_back(std::move(reason));
    }
    return status;
}

}  // namespace vantaro::cluster
