#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cluster/batch_manifest.h"
#include "cluster/job_folder.h"

namespace vantaro::cli {

struct CliContext;

// Takes --slurm and the options that go with it (--job-dir DIR, --partition P, --max-parallel
// K, --cpus-per-task N, --tool PATH, --sbatch-arg ARG, repeatable) out of a processing
// subcommand's arguments and remembers the request, so the subcommand checks its inputs as
// always and then submits instead of running. Returns the exit code of a usage error.
std::optional<int> TakeSlurmOptions(const std::string& command, std::vector<std::string>& args);

// Whether a submission is pending that needs no tool on this machine: the nodes resolve the
// tool themselves, and only a frame-size probe or an encoder check runs it here.
bool SubmissionNeedsNoLocalTool();

// When --slurm was given: writes the batch's manifest into the job folder, submits one array
// task per row and prints the job id and the folder; returns the exit code. Nothing otherwise.
std::optional<int> SubmitIfRequested(CliContext& context, bool json);

// Submits the rows of the job folder's manifest as one or more arrays (as many as the cluster's
// MaxArraySize needs) and adds them to the record, which it writes. A split row is given an
// array of its segments that have to run (all of them the first time) and a task of its own
// that joins them once they all succeeded. On failure nothing stays submitted and error says
// why.
bool SubmitRows(const std::string& jobFolder, const cluster::BatchManifest& manifest,
                const std::vector<int>& rows, cluster::JobRecord& record, std::string* error);

// The job folder as one word for the shell, for the hints that name it.
std::string ShellWord(const std::string& text);

}  // namespace vantaro::cli
