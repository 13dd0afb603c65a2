#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "cli_arguments.h"
#include "cluster/batch_manifest.h"
#include "cluster/job_folder.h"
#include "cluster/job_status.h"
#include "cluster/slurm_commands.h"
#include "cluster_submit.h"
#include "commands.h"
#include "core/paths.h"
#include "platform/run_directory.h"
#include "row_report.h"

namespace vantaro::cli {

namespace {

namespace fs = std::filesystem;

struct Job {
    std::string folder;
    cluster::BatchManifest manifest;
    cluster::JobRecord record;

    std::vector<std::string> JobIds() const { return record.JobIds(); }
    std::size_t Tasks() const { return record.Tasks(); }
};

std::optional<Job> OpenJob(const std::string& folderText, std::string* error) {
    Job job;
    job.folder = core::AbsolutePath(folderText);
    const std::string manifestPath = cluster::JobFile(job.folder, cluster::job_files::kManifest);
    std::string why;
    auto manifest = cluster::ReadManifest(manifestPath, &why);
    if (!manifest) {
        // A file that is there but does not parse is named: the user should know which.
        *error = why.rfind("cannot read", 0) == 0 ? why : manifestPath + ": " + why;
        return std::nullopt;
    }
    job.manifest = std::move(*manifest);
    auto record = cluster::ReadJobRecord(job.folder, error);
    if (!record) return std::nullopt;
    job.record = std::move(*record);
    return job;
}

bool Cancelled(const Job& job) {
    std::error_code error;
    return fs::exists(cluster::JobFile(job.folder, cluster::job_files::kCancelled), error);
}

// The status of every row now; Slurm is asked once for all the batch's arrays.
cluster::JobStatus CurrentStatus(const Job& job, std::string* slurmMessage) {
    auto states = cluster::ArrayTaskStates(job.JobIds(), job.Tasks(), slurmMessage);
    std::optional<std::map<int, cluster::TaskState>> rowStates;
    cluster::SegmentStates segmentStates;
    if (states) {
        rowStates = cluster::RowStates(job.record, *states);
        segmentStates = cluster::SegmentTaskStates(job.record, *states);
    }
    return cluster::ReadJobStatus(job.folder, job.manifest, rowStates, Cancelled(job),
                                  segmentStates);
}

// The rows as JSON, a split row with its segments ({"done":k,"total":n}) added to its keys.
void WriteStatusJson(const cluster::JobStatus& status) {
    BatchSummary summary;
    summary.exitCode = ExitCodeForRows(status.rows);
    if (status.segments.empty()) {
        WriteRowsJson(std::cout, status.rows, {}, summary);
        return;
    }
    std::ostringstream rows;
    WriteRowsJson(rows, status.rows, {}, summary);
    auto document = nlohmann::ordered_json::parse(rows.str());
    for (const auto& [row, count] : status.segments) {
        document.at("rows").at(static_cast<std::size_t>(row))["segments"] = {
            {"done", count.done}, {"total", count.total}};
    }
    std::cout << document.dump() << "\n";
}

// A task that Slurm killed outright could not remove its hidden files; only hidden names (the
// program's own, recorded by the task) are ever removed here.
void RemoveLeftovers(const std::vector<std::string>& leftovers) {
    for (const auto& path : leftovers) {
        const std::string name = fs::path(path).filename().string();
        if (name.size() < 2 || name[0] != '.') continue;
        std::error_code error;
        if (fs::remove(path, error))
            std::cerr << "removed a killed task's hidden file " << path << "\n";
    }
}

}  // namespace

int RunSlurmStatus(const std::vector<std::string>& args) {
    CliArguments options(args, "slurm-status");
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() != 1) {
        return Refuse("usage: vantaro-cli slurm-status DIR [--json] [--wait [--poll-max S]]");
    }
    const std::string pollText = options.ValueOr("poll-max", "30");
    char* end = nullptr;
    const long pollMax = std::strtol(pollText.c_str(), &end, 10);
    if (pollText.empty() || *end != '\0' || pollMax < 1 || pollMax > 3600) {
        return Refuse("--poll-max takes seconds from 1 to 3600");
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
    // A shared controller is asked less and less often while a long batch runs: 1 s at first,
    // rising to --poll-max.
    double pause = 1.0;
    for (;;) {
        std::string message;
        status = CurrentStatus(*job, &message);
        if (!message.empty() && message != lastMessage) std::cerr << "slurm: " << message << "\n";
        lastMessage = message;
        if (!wait || status.AllEnded()) break;
        std::string progress = std::to_string(status.ended) + "/" +
                               std::to_string(status.rows.size()) + " rows ended, " +
                               std::to_string(status.running) + " running, " +
                               std::to_string(status.pending) + " pending";
        if (progress != lastProgress) {
            std::cerr << "slurm-status: " << progress << "\n";
            lastProgress = progress;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(pause * 1000)));
        pause = std::min(pause * 1.5, static_cast<double>(pollMax));
    }
    RemoveLeftovers(status.leftovers);
    for (const auto& line : status.logLines) std::cerr << line << "\n";
    if (options.Has("json")) {
        WriteStatusJson(status);
    } else {
        WriteRowsTable(std::cout, status.rows);
        WriteRowNotes(std::cout, status.rows);
    }
    return ExitCodeForRows(status.rows);
}

int RunSlurmCancel(const std::vector<std::string>& args) {
    CliArguments options(args, "slurm-cancel");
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
    auto cancel = cluster::CancelJobs(job->JobIds());
    if (!cancel.started || cancel.exitCode != 0) return Refuse(cancel.message);
    std::string ids;
    for (const auto& id : job->JobIds()) ids += (ids.empty() ? "" : ",") + id;
    std::cout << "cancelled job " << ids << "\n";
    return kExitAllDone;
}

int RunSlurmResume(const std::vector<std::string>& args) {
    CliArguments options(args, "slurm-resume");
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() != 1) {
        return Refuse("usage: vantaro-cli slurm-resume DIR [--json]");
    }
    std::string error;
    auto job = OpenJob(options.Positional()[0], &error);
    if (!job) return Refuse(error);
    std::string message;
    auto states = cluster::ArrayTaskStates(job->JobIds(), job->Tasks(), &message);
    if (!states) return Refuse("slurm: " + message);
    auto rowStates = cluster::RowStates(job->record, *states);
    const auto segmentStates = cluster::SegmentTaskStates(job->record, *states);
    const auto status = cluster::ReadJobStatus(job->folder, job->manifest, rowStates,
                                               Cancelled(*job), segmentStates);
    // A split row with a segment still queued or running is Slurm's too.
    auto segmentActive = [&segmentStates](int row) {
        auto found = segmentStates.find(row);
        if (found == segmentStates.end()) return false;
        for (const auto& [task, state] : found->second) {
            if (cluster::IsActiveState(state.state)) return true;
        }
        return false;
    };
    RemoveLeftovers(status.leftovers);
    std::vector<int> rows;
    int active = 0;
    for (int r = 0; r < static_cast<int>(status.rows.size()); ++r) {
        auto state = rowStates.find(r);
        if ((state != rowStates.end() && cluster::IsActiveState(state->second.state)) ||
            segmentActive(r)) {
            ++active;  // still Slurm's: submitting it again would run it twice
        } else if (status.rows[r].cells[core::kStatus] != core::status::kDone) {
            rows.push_back(r);
        }
    }
    if (rows.empty()) {
        std::cerr << "nothing to resume: " << status.rows.size() - active << " rows 完成"
                  << (active ? ", " + std::to_string(active) + " still queued or running" : "")
                  << "\n";
        return kExitAllDone;
    }
    if (job->record.options.program.empty()) {
        job->record.options.program = core::JoinPath(platform::RunDirectory(), "vantaro-cli");
    }
    // The rows submitted again belong to the new array; the batch's cancel is over.
    std::error_code ignored;
    fs::remove(cluster::JobFile(job->folder, cluster::job_files::kCancelled), ignored);
    const std::size_t before = job->record.arrays.size();
    if (!SubmitRows(job->folder, job->manifest, rows, job->record, &error)) {
        return Refuse(error);
    }
    std::string ids;
    for (std::size_t a = before; a < job->record.arrays.size(); ++a) {
        ids += (ids.empty() ? "" : ",") + job->record.arrays[a].jobId;
    }
    if (options.Has("json")) {
        std::cout << "{\"jobId\":" << JsonString(ids) << ",\"jobDir\":" << JsonString(job->folder)
                  << ",\"rows\":" << rows.size() << "}\n";
    } else {
        std::cout << "job " << ids << "\nfolder " << job->folder << "\n";
    }
    std::cerr << "submitted again " << rows.size() << " of " << status.rows.size()
              << " rows; follow the batch with: vantaro-cli slurm-status " << ShellWord(job->folder)
              << " --wait\n";
    return kExitAllDone;
}

}  // namespace vantaro::cli
