#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantaro::cluster {

// One run of a Slurm client command (sbatch, squeue, sacct, scancel) from its argument vector.
struct SlurmCommandResult {
    bool started = false;  // false: the command is not installed (or could not start)
    int exitCode = -1;
    std::string output;   // standard output and standard error together
    std::string message;  // for the user when it did not start or failed
};
SlurmCommandResult RunSlurmCommand(const std::vector<std::string>& argv);

// What to submit: one array whose task T runs row firstRow + T, for the given task ids, at most
// maxParallel at once (0: no limit).
struct ArraySubmission {
    std::string jobName;
    std::string jobFolder;
    std::string taskScript;
    // The script's own arguments: the program and its arguments before the task index.
    std::vector<std::string> scriptArguments;
    std::vector<int> taskIds;
    int maxParallel = 0;
    int cpusPerTask = 0;  // 0: Slurm's default
    std::string partition;
    std::vector<std::string> extraArguments;
    // The log's name in the job folder's logs, a Slurm pattern (%a: the task id).
    std::string logName = "task-%a.log";
    // Jobs whose every task must succeed before this array starts (a split row's join waits for
    // its segments); empty: none.
    std::vector<std::string> afterOk;
};
std::vector<std::string> SbatchArguments(const ArraySubmission& submission);
// sbatch's arguments that start an array only once every task of the jobs succeeded, and cancel
// it at once when one did not (it would otherwise wait in the queue for ever); none for no jobs.
std::vector<std::string> DependencyArguments(const std::vector<std::string>& jobIds);
// "0-5,7,9-10": the ids as sbatch's --array takes them.
std::string ArrayIndexList(std::vector<int> taskIds);
// The job id that `sbatch --parsable` printed; nothing when its output holds none.
std::optional<std::string> ParsableJobId(const std::string& output);

// Rows split into arrays that each fit under the cluster's MaxArraySize (task ids stay below
// it): row R runs as task R - firstRow of the array whose firstRow is R rounded down to a
// multiple of the limit.
struct ArrayPart {
    int firstRow = 0;
    std::vector<int> rows;
};
std::vector<ArrayPart> SplitIntoArrays(const std::vector<int>& rows, int maxArraySize);

// The cluster's MaxArraySize from `scontrol show config`; nothing when it did not say.
std::optional<int> MaxArraySize();
std::optional<int> ParseMaxArraySize(const std::string& configuration);
// The most CPUs of any node (of the partition, when one is named); nothing when sinfo did not say.
std::optional<int> LargestNodeCpus(const std::string& partition);

// A job folder whose path sbatch's --output pattern cannot carry: Slurm gives up every
// replacement (the task's %a) when a path holds a backslash, so every task would fail before
// its row starts. The message for the user, or nothing when the path can be used.
std::optional<std::string> UnusableJobFolder(const std::string& path);

// How Slurm sees one array task now.
struct TaskState {
    std::string state;  // PENDING, RUNNING, COMPLETED, CANCELLED, FAILED, TIMEOUT, NODE_FAIL, …
    std::string node;   // where it runs or ran, when Slurm said
    bool operator==(const TaskState&) const = default;
};
// By job id, then task id.
using TaskStates = std::map<std::string, std::map<int, TaskState>>;

// Slurm's state of every task it still knows of the given array jobs, asked once for all of
// them: squeue for the tasks the controller holds, then, only when that is fewer than
// `tasks`, sacct (where accounting is on) for the rest. Nothing when Slurm did not answer at
// all (message says why).
std::optional<TaskStates> ArrayTaskStates(const std::vector<std::string>& jobIds, std::size_t tasks,
                                          std::string* message);
// Parses "JOB_TASK|STATE|NODES" lines of squeue and sacct; a range of pending tasks
// ("12_[3-5%2]") stands for each of its tasks.
TaskStates ParseTaskStates(const std::string& output);

// A state in which the task runs or may still run.
bool IsActiveState(const std::string& state);

// Cancels every task of the jobs that has not ended.
SlurmCommandResult CancelJobs(const std::vector<std::string>& jobIds);

// A Slurm filename pattern that stands for this path itself ("%" doubled).
std::string SlurmLiteralPath(const std::string& path);

}  // namespace vantaro::cluster
