#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cluster/batch_manifest.h"
#include "cluster/job_folder.h"
#include "cluster/slurm_commands.h"

namespace vantaro::cluster {

// How far a split row's segments are: those ended "完成" of all its time slices.
struct SegmentCount {
    int done = 0;
    int total = 0;
};

// The batch as the local run would show it: every row's eight cells with why it did not end
// "完成" as its note, and how many tasks have ended.
struct JobStatus {
    std::vector<core::ProcessingTask> rows;
    std::vector<std::string> logLines;
    // Hidden files that tasks now over were writing and did not remove (killed outright).
    std::vector<std::string> leftovers;
    // By row, for the split rows.
    std::map<int, SegmentCount> segments;
    int ended = 0;
    int running = 0;
    int pending = 0;
    // False when Slurm gave no answer: a result that says its row ended may then be an earlier
    // attempt's while Slurm runs the row again (a requeue), so nothing is concluded over.
    bool slurmAnswered = true;
    bool AllEnded() const { return slurmAnswered && ended == static_cast<int>(rows.size()); }
};

// Each row's task as Slurm sees it: the task of the array that runs the row now.
std::map<int, TaskState> RowStates(const JobRecord& record, const TaskStates& states);
// Each split row's segment tasks as Slurm sees them (by row, then task): the task of the array
// that runs it now.
using SegmentStates = std::map<int, std::map<int, TaskState>>;
SegmentStates SegmentTaskStates(const JobRecord& record, const TaskStates& states);

// Combines the manifest, the rows' result files and Slurm's task states (nothing when Slurm did
// not answer). While Slurm has a row's task queued or running, the row is not over, whatever an
// earlier attempt wrote (a task Slurm requeued). A task that Slurm ended for running out of
// time or memory, or losing its node, is "失败" with the cause; one that ended without leaving
// its result otherwise is "失败" with Slurm's state; a cancelled one is "已停止", as is one
// that Slurm has forgotten once the batch was cancelled.
// A split row is one row: while its join waits or runs, its progress is its segments' combined;
// once the join is over without a result, a failed segment makes the row "失败" with that
// segment's reason and a cancelled one "已停止".
JobStatus ReadJobStatus(const std::string& jobFolder, const BatchManifest& manifest,
                        const std::optional<std::map<int, TaskState>>& rowStates, bool cancelled,
                        const SegmentStates& segmentStates = {});

}  // namespace vantaro::cluster
