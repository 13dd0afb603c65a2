#include "cluster/job_status.h"

#include <algorithm>
#include <cstdlib>

#include "cluster/split_row.h"
#include "core/text_rules.h"

namespace vantaro::cluster {

namespace {

// Why Slurm ended a task before its row could say so, in the row's words; nothing when the
// state is no such cause.
std::optional<std::string> SlurmEndedTask(const TaskState& task, const std::string& node) {
    const std::string said = " (Slurm: " + task.state + ")";
    if (task.state == "TIMEOUT" || task.state == "DEADLINE") return "超时" + said;
    if (task.state == "OUT_OF_MEMORY") return "内存不足" + said;
    if (task.state == "NODE_FAIL" || task.state == "BOOT_FAIL") {
        const std::string name = node.empty() ? "?" : node;
        return "节点故障：" + name + said;
    }
    if (task.state == "PREEMPTED") return "被抢占" + said;
    return std::nullopt;
}

// What a split row's segment tasks say together.
struct SplitView {
    SegmentCount count;
    std::string failure;  // the first failed task's reason
    bool cancelled = false;
    bool active = false;
    bool running = false;
    double progress = 0;
    // The cells of a running segment (its status and speed), when one runs.
    std::optional<core::ProcessingTask> runningCells;
    std::vector<std::string> leftovers;
};

// `answered`: whether Slurm answered; the states of the segment tasks it still knows.
SplitView ReadSplit(const std::string& jobFolder, int row, const ManifestSplit& split,
                    const std::map<int, TaskState>& states, bool answered) {
    SplitView view;
    view.count.total = SoundTask(split);
    const double share = 100.0 / std::max(1, view.count.total);
    for (int task : SplitTasks(split)) {
        const std::string name =
            task == SoundTask(split)
                ? std::string("the sound")
                : "segment " + std::to_string(task + 1) + "/" + std::to_string(view.count.total);
        const bool slice = task < SoundTask(split);
        const auto result = ReadSegmentResult(jobFolder, row, task);
        std::optional<TaskState> state;
        if (auto found = states.find(task); found != states.end()) state = found->second;
        // Slurm did not answer: a task that has not said it ended may still run.
        if (!answered && !(result && result->ended)) continue;
        if (state && IsActiveState(state->state)) {
            view.active = true;
            if (state->state != "PENDING") view.running = true;
            if (result && !result->ended) {
                if (!view.runningCells) view.runningCells = result->task;
                if (slice) {
                    const double at =
                        std::strtod(result->task.cells[core::kProgress].c_str(), nullptr);
                    view.progress += std::clamp(at, 0.0, share);
                }
            }
            continue;
        }
        if (result) {
            view.leftovers.insert(view.leftovers.end(), result->staging.begin(),
                                  result->staging.end());
        }
        const std::string node = state && !state->node.empty() ? state->node
                                 : result                      ? result->node
                                                               : std::string();
        auto cause = state ? SlurmEndedTask(*state, node) : std::nullopt;
        const std::string status =
            result && result->ended ? result->task.cells[core::kStatus] : std::string();
        if (status == core::status::kDone && !cause) {
            if (slice) {
                ++view.count.done;
                view.progress += share;
            }
        } else if (cause) {
            if (view.failure.empty()) view.failure = name + ": " + *cause;
        } else if (status == core::status::kStopped || (state && state->state == "CANCELLED")) {
            view.cancelled = true;
        } else if (result && result->ended) {
            if (view.failure.empty()) view.failure = name + ": " + result->reason;
        } else if (state) {
            if (view.failure.empty()) {
                view.failure =
                    name + ": the task ended without a result (Slurm: " + state->state + ")";
            }
        }
    }
    view.progress = std::min(view.progress, 100.0);
    return view;
}

}  // namespace

SegmentStates SegmentTaskStates(const JobRecord& record, const TaskStates& states) {
    SegmentStates rows;
    for (const auto& array : record.segmentArrays) {
        auto job = states.find(array.jobId);
        if (job == states.end()) continue;
        for (int task : array.tasks) {
            if (record.SegmentArrayOf(array.row, task) != &array) continue;
            auto found = job->second.find(task - array.firstTask);
            if (found != job->second.end()) rows[array.row][task] = found->second;
        }
    }
    return rows;
}

std::map<int, TaskState> RowStates(const JobRecord& record, const TaskStates& states) {
    std::map<int, TaskState> rows;
    for (const auto& array : record.arrays) {
        auto job = states.find(array.jobId);
        for (int row : array.rows) {
            // A later array given the row (slurm-resume) runs it now.
            if (record.ArrayOf(row) != &array) continue;
            if (job == states.end()) continue;
            auto task = job->second.find(row - array.firstRow);
            if (task != job->second.end()) rows[row] = task->second;
        }
    }
    return rows;
}

JobStatus ReadJobStatus(const std::string& jobFolder, const BatchManifest& manifest,
                        const std::optional<std::map<int, TaskState>>& rowStates, bool cancelled,
                        const SegmentStates& segmentStates) {
    JobStatus status;
    status.slurmAnswered = rowStates.has_value();
    for (int i = 0; i < static_cast<int>(manifest.rows.size()); ++i) {
        core::ProcessingTask row = manifest.rows[i].task;
        std::string reason;
        auto result = ReadRowResult(jobFolder, i);
        std::optional<TaskState> state;
        if (rowStates) {
            auto found = rowStates->find(i);
            if (found != rowStates->end()) state = found->second;
        }
        const bool endedResult = result && result->ended;
        const auto& split = manifest.rows[i].split;
        std::optional<SplitView> view;
        if (split) {
            static const std::map<int, TaskState> kNone;
            auto states = segmentStates.find(i);
            view = ReadSplit(jobFolder, i, *split,
                             states != segmentStates.end() ? states->second : kNone,
                             rowStates.has_value());
            status.segments[i] = view->count;
            status.leftovers.insert(status.leftovers.end(), view->leftovers.begin(),
                                    view->leftovers.end());
        }
        const bool joinActive = state && IsActiveState(state->state);
        // A split row is not over while a segment still runs, even when its join was cancelled
        // for another segment that failed.
        if (joinActive || (view && view->active)) {
            // Queued or running: what this attempt has written so far. A result that says the
            // row ended is an earlier attempt's, and Slurm runs the row again.
            if (joinActive && result && !result->ended) {
                row = result->task;
            } else if (view && view->runningCells) {
                // The join waits for the segments: the row shows theirs.
                row = *view->runningCells;
                row.cells[core::kProgress] = core::TwoDecimalsText(view->progress) + "%";
            }
            if ((view && view->running) || (joinActive && state->state != "PENDING")) {
                ++status.running;
            } else {
                ++status.pending;
            }
        } else if (!rowStates && !endedResult) {
            // Slurm did not answer: nothing is concluded about a row that has not said it ended.
            if (result) row = result->task;
        } else {
            ++status.ended;
            const std::string node = state && !state->node.empty() ? state->node
                                     : result                      ? result->node
                                                                   : std::string();
            auto cause = state ? SlurmEndedTask(*state, node) : std::nullopt;
            const bool done =
                endedResult && result->task.cells[core::kStatus] == core::status::kDone;
            if (endedResult && (!cause || done)) {
                row = result->task;
                reason = result->reason;
            } else if (cause) {
                if (result) row = result->task;
                row.cells[core::kStatus] = std::string(core::status::kFailed);
                reason = *cause;
            } else if ((state && state->state == "CANCELLED") || (!state && cancelled)) {
                if (result) row = result->task;
                row.cells[core::kStatus] = std::string(core::status::kStopped);
                reason =
                    "已停止 (Slurm: " + (state ? state->state : std::string("CANCELLED")) + ")";
            } else {
                if (result) row = result->task;
                row.cells[core::kStatus] = std::string(core::status::kFailed);
                reason = "the task ended without a result (Slurm: " +
                         (state ? state->state : std::string("unknown to Slurm")) + ")";
                status.logLines.push_back("row " + std::to_string(i) + " (" +
                                          row.cells[core::kFileName] + "): " + reason +
                                          "; see logs/task-" + std::to_string(i) + ".log");
            }
            if (result) {
                status.leftovers.insert(status.leftovers.end(), result->staging.begin(),
                                        result->staging.end());
            }
            // A join that did not end "完成" may never have started: its segments tell why.
            if (view && row.cells[core::kStatus] != core::status::kDone) {
                if (!view->failure.empty()) {
                    row.cells[core::kStatus] = std::string(core::status::kFailed);
                    reason = view->failure;
                } else if (view->cancelled) {
                    row.cells[core::kStatus] = std::string(core::status::kStopped);
                    reason = "已停止 (Slurm: CANCELLED)";
                }
            }
        }
        row.note = reason;
        status.rows.push_back(std::move(row));
    }
    return status;
}

}  // namespace vantaro::cluster
