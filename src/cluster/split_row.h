#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cluster/batch_manifest.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::cluster {

// How a split row's tasks are told apart in its segments' array: tasks 0 to segments - 1 encode
// the time slices, the task after them takes the sound.
int SoundTask(const ManifestSplit& split);
// The segments' array's task ids: every slice and the sound.
std::vector<int> SplitTasks(const ManifestSplit& split);
// The step of one task of the row's segments' array; nothing when the row has no such task.
const ManifestStep* SplitTaskStep(const ManifestSplit& split, int task);

// What cutting a row into segments on the cluster needs besides the row.
struct SplitSettings {
    // The tool of the submitting machine that reads the video's length and frame rate; empty
    // when there is none (the row then runs whole).
    std::string tool;
    std::string jobFolder;
    // A number of segments asked for, or automatic with `tasksAtOnce` tasks of the cluster.
    bool automatic = false;
    int slices = 0;
    int tasksAtOnce = 0;
    // The encoder's threads in each segment's task (0: its own choice).
    int threads = 0;
};

// Cuts a row's one step (the planned vector, judged by the same rule as a local split) into
// segment steps that write hidden files of the job folder, a sound step when the row takes
// sound, and a join into the row's planned output, which replaces `steps`. Nothing when the row
// runs whole; `why` then says why when it is worth saying. `stopped` is set when the probe was
// stopped.
std::optional<ManifestSplit> PlanSplitRow(core::ProcessingContext& context,
                                          const SplitSettings& settings, int row,
                                          std::vector<ManifestStep>& steps, std::string* why,
                                          bool* stopped);

// A file that a split row of this job folder may write and remove: a hidden name directly in
// the job folder. A path read back from the manifest or a result is checked by it before it is
// kept, read or removed.
bool OwnHiddenFile(const std::string& jobFolder, const std::string& path);

// Whether a segment task of the row ended "完成" and its file is still as it left it: the task's
// result names the manifest's own hidden file in the job folder, the file is there, not empty,
// and is the one the task wrote.
bool SegmentDone(const std::string& jobFolder, int row, const ManifestSplit& split, int task);

// The segments' array tasks of the row that have to run again (all of them the first time).
std::vector<int> SegmentsToRun(const std::string& jobFolder, int row, const ManifestSplit& split);

}  // namespace vantaro::cluster
