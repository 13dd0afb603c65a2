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

// What to submit: one array task per row, at most maxParallel at once (0: no limit).
struct ArraySubmission {
    std::string jobName;
    std::string jobFolder;
    std::string taskScript;
    // The script's own arguments: the program and its arguments before the task index.
    std::vector<std::string> scriptArguments;
    int tasks = 0;
    int maxParallel = 0;
    std::string partition;
    std::vector<std::string> extraArguments;
};
std::vector<std::string> SbatchArguments(const ArraySubmission& submission);
// The job id that `sbatch --parsable` printed; nothing when its output holds none.
std::optional<std::string> ParsableJobId(const std::string& output);

// Slurm's state of each array task it still knows (PENDING, RUNNING, COMPLETED, CANCELLED,
// FAILED, TIMEOUT, NODE_FAIL, …), by task index: squeue for the tasks the controller holds,
// then sacct (where accounting is on) for the rest. Nothing when Slurm did not answer at all
// (message says why).
std::optional<std::map<int, std::string>> ArrayTaskStates(const std::string& jobId,
                                                          std::string* message);
// Parses "INDEX|STATE" lines of squeue, or "JOB_INDEX|STATE" lines of sacct; a range of pending
// tasks ("12_[3-5%2]") stands for each of its tasks.
std::map<int, std::string> ParseTaskStates(const std::string& output);

// A state in which the task runs or may still run.
bool IsActiveState(const std::string& state);

// Cancels every task of the job that has not ended.
SlurmCommandResult CancelJob(const std::string& jobId);

// A Slurm filename pattern that stands for this path itself ("%" doubled).
std::string SlurmLiteralPath(const std::string& path);

}  // namespace vantaro::cluster
