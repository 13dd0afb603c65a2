#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantaro::cli {

struct CliContext;

// Takes --slurm and the options that go with it (--job-dir DIR, --partition P, --max-parallel
// K, --sbatch-arg ARG, repeatable) out of a processing subcommand's arguments and remembers the
// request, so the subcommand checks its inputs as always and then submits instead of running.
// Returns the exit code of a usage error.
std::optional<int> TakeSlurmOptions(const std::string& command, std::vector<std::string>& args);

// When --slurm was given: writes the batch's manifest into the job folder, submits one array
// task per row and prints the job id and the folder; returns the exit code. Nothing otherwise.
std::optional<int> SubmitIfRequested(CliContext& context, bool json);

}  // namespace vantaro::cli
