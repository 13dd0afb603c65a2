#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "cli_arguments.h"
#include "cluster/batch_manifest.h"
#include "cluster/job_folder.h"
#include "cluster/job_status.h"
#include "cluster/slurm_commands.h"
#include "commands.h"
#include "core/paths.h"
#include "row_report.h"

namespace vantaro::cli {

namespace {

struct Job {
    std::string folder;
    cluster::BatchManifest manifest;
    std::string id;
};

std::optional<Job> OpenJob(const std::string& folderText, std::string* error) {
    Job job;
    job.folder = core::AbsolutePath(folderText);
    auto manifest =
        cluster::ReadManifest(cluster::JobFile(job.folder, cluster::job_files::kManifest), error);
    if (!manifest) return std::nullopt;
    job.manifest = std::move(*manifest);
    auto id = cluster::ReadJobId(job.folder);
    if (!id) {
        *error = "no Slurm job is recorded in " + job.folder;
        return std::nullopt;
    }
    job.id = *id;
    return job;
}

bool Cancelled(const Job& job) {
    std::error_code error;
    return std::filesystem::exists(cluster::JobFile(job.folder, cluster::job_files::kCancelled),
                                   error);
}

}  // namespace

int RunSlurmStatus(const std::vector<std::string>& args) {
    CliArguments options(args, {}, {"json", "wait"});
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() != 1) {
        return Refuse("usage: vantaro-cli slurm-status DIR [--json] [--wait]");
    }
    std::string error;
    auto job = OpenJob(options.Positional()[0], &error);
    if (!job) return Refuse(error);
    const bool wait = options.Has("wait");
    if (wait) {
        // Waiting needs squeue; without it the wait would never learn anything.
        auto queue = cluster::RunSlurmCommand({"squeue", "--version"});
        if (!queue.started) return Refuse(queue.message);
    }
    std::string lastProgress;
    std::string lastMessage;
    cluster::JobStatus status;
    for (;;) {
        std::string message;
        auto states = cluster::ArrayTaskStates(job->id, &message);
        status = cluster::ReadJobStatus(job->folder, job->manifest, states, Cancelled(*job));
        if (!states && message != lastMessage) std::cerr << "slurm: " << message << "\n";
        lastMessage = states ? std::string() : message;
        if (!wait || status.AllEnded()) break;
        std::string progress = std::to_string(status.ended) + "/" +
                               std::to_string(status.rows.size()) + " rows ended, " +
                               std::to_string(status.running) + " running, " +
                               std::to_string(status.pending) + " pending";
        if (progress != lastProgress) {
            std::cerr << "job " << job->id << ": " << progress << "\n";
            lastProgress = progress;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    for (const auto& line : status.logLines) std::cerr << line << "\n";
    if (options.Has("json")) {
        WriteRowsJson(std::cout, status.rows);
    } else {
        WriteRowsTable(std::cout, status.rows);
    }
    return ExitCodeForRows(status.rows);
}

int RunSlurmCancel(const std::vector<std::string>& args) {
    CliArguments options(args, {}, {});
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() != 1) return Refuse("usage: vantaro-cli slurm-cancel DIR");
    std::string error;
    auto job = OpenJob(options.Positional()[0], &error);
    if (!job) return Refuse(error);
    // Recorded first: a task that Slurm forgets before anyone asks still reads as stopped.
    if (!cluster::WriteFileAtomically(cluster::JobFile(job->folder, cluster::job_files::kCancelled),
                                      "cancelled\n", &error)) {
        return Refuse(error);
    }
    auto cancel = cluster::CancelJob(job->id);
    if (!cancel.started || cancel.exitCode != 0) return Refuse(cancel.message);
    std::cout << "cancelled job " << job->id << "\n";
    return kExitAllDone;
}

}  // namespace vantaro::cli
