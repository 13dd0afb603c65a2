#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "cli_arguments.h"
#include "cluster/batch_manifest.h"
#include "cluster/file_id_json.h"
#include "cluster/job_folder.h"
#include "cluster/row_steps.h"
#include "commands.h"
#include "core/drop_import.h"
#include "core/staged_output.h"
#include "platform/host_name.h"
#include "platform/tool_location.h"
#include "signal_stop.h"

namespace vantaro::cli {

namespace {

// The tool the row's steps name: the placeholder is this node's own tool, found as a local run
// finds it (the Cache folder aside); a path given at submission is taken as the nodes see it.
platform::ToolLocation NodeTool(const cluster::ManifestRow& row) {
    const std::string named =
        row.steps.empty() ? std::string(cluster::kToolPlaceholder) : row.steps.front().argv.front();
    if (named == cluster::kToolPlaceholder) return platform::LocateNodeTool();
    platform::ToolLocation location;
    location.places.push_back(named);
    std::error_code error;
    if (std::filesystem::is_regular_file(named, error)) location.path = named;
    return location;
}

// While the row runs, its cells (progress, speed, the step's status) go to its result file
// every few seconds when they changed, so slurm-status shows how far a running row is. A shared
// folder is written no more often than that.
class ProgressWriter {
  public:
    ProgressWriter(core::ProcessingList& list, std::function<void()> record)
        : list_(list), record_(std::move(record)), thread_([this] { Run(); }) {}
    ~ProgressWriter() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

  private:
    void Run() {
        auto last = list_.Row(0).cells;
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::seconds(2), [this] { return done_; })) {
            auto now = list_.Row(0).cells;
            if (now == last) continue;
            last = now;
            lock.unlock();
            record_();
            lock.lock();
        }
    }

    core::ProcessingList& list_;
    std::function<void()> record_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// The result an earlier attempt of this row committed is the batch's own: a new attempt may
// replace it where the plan's file was, rather than taking it for another program's and writing
// beside it; until it does, its own result file goes on naming it. Read before this attempt
// writes its own result file.
void MayReplaceEarlierAttempt(const std::string& folder, cluster::ManifestRow& row,
                              cluster::RowResult& result) {
    if (row.steps.empty()) return;
    cluster::ManifestStep& last = row.steps.back();
    const auto earlier = cluster::ReadRowResult(folder, result.index);
    if (!last.planned || !earlier || !earlier->written || earlier->output != last.output) return;
    const auto now = core::LookUpFileId(last.output);
    if (!now || !cluster::SameFileOnAnyMachine(*now, *earlier->written)) return;
    last.replaceable = now;
    result.output = earlier->output;
    result.written = now;
}

}  // namespace

int RunRunRow(const std::vector<std::string>& args) {
    CliArguments options(args, "run-row");
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() != 2)
        return Refuse("usage: vantaro-cli run-row [--first-row K] MANIFEST INDEX");
    const std::string& manifestPath = options.Positional()[0];
    const std::string& indexText = options.Positional()[1];
    std::string error;
    auto manifest = cluster::ReadManifest(manifestPath, &error);
    if (!manifest) return Refuse("cannot read the manifest " + manifestPath + ": " + error);
    // A batch of more rows than one array may hold runs as several arrays: task T of the array
    // that starts at row K runs row K + T.
    const std::string firstText = options.ValueOr("first-row", "0");
    char* end = nullptr;
    const long first = std::strtol(firstText.c_str(), &end, 10);
    if (firstText.empty() || *end != '\0' || first < 0 || first > 100000000) {
        return Refuse("--first-row takes a row number: " + firstText);
    }
    long index = std::strtol(indexText.c_str(), &end, 10);
    if (indexText.empty() || *end != '\0' || index < 0 ||
        index + first >= static_cast<long>(manifest->rows.size())) {
        return Refuse("row index out of range: " + indexText);
    }
    index += first;
    cluster::ManifestRow row = manifest->rows[static_cast<std::size_t>(index)];
    const std::string folder = cluster::JobFolderOf(manifestPath);

    CliContext context;
    // Slurm ends a task (scancel, its time limit) with SIGTERM and kills it only later: in
    // between the row stops its tool, removes its temporary file and records "已停止".
    std::atomic<bool> stopped{false};
    SignalStopScope signalStop([&stopped, &context] {
        stopped = true;
        context.processing.runner.Terminate();
    });
    context.processing.list.ReplaceAll({row.task});
    // The input as this attempt finds it: a row given again (slurm-resume) after its input was
    // mended shows the size it ran on, not the size the batch was submitted with.
    if (const long long size = core::RegularFileSize(row.task.cells[core::kVideoPath]); size >= 0) {
        context.processing.list.SetCell(0, core::kFileSize,
                                        core::FileSizeText(static_cast<std::uintmax_t>(size)));
    }
    cluster::RowResult result;
    result.index = static_cast<int>(index);
    result.node = platform::HostName();
    MayReplaceEarlierAttempt(folder, row, result);
    // Written from the steps (their hidden files) and from the progress writer below.
    std::mutex recordMutex;
    auto record = [&] {
        std::lock_guard lock(recordMutex);
        result.task = context.processing.list.Row(0);
        std::string problem;
        if (!cluster::WriteRowResult(folder, result, &problem)) std::cerr << problem << "\n";
    };
    std::cerr << "row " << index << " on " << result.node << ": "
              << row.task.cells[core::kVideoPath] << "\n";
    auto tool = NodeTool(row);
    if (!tool.Found()) {
        context.processing.list.SetCell(0, core::kStatus, std::string(core::status::kFailed));
        result.reason = platform::MissingToolMessage(tool);
        std::cerr << result.reason << "\n";
    } else {
        std::cerr << "ffmpeg: " << tool.path << "\n";
        context.processing.list.SetCell(0, core::kStatus, std::string(core::status::kReady));
        record();
        std::string reason;
        std::string written;
        {
            ProgressWriter progress(context.processing.list, record);
            reason = cluster::RunPlannedSteps(
                context.processing, row.steps, tool.path, stopped,
                [&](const std::vector<std::string>& hidden) {
                    {
                        std::lock_guard lock(recordMutex);
                        result.staging = hidden;
                    }
                    record();
                },
                &written);
        }
        result.reason = reason;
        result.staging.clear();
        if (!written.empty()) {
            result.output = written;
            result.written = core::LookUpFileId(written);
        }
    }
    result.ended = true;
    record();
    if (!result.reason.empty()) std::cerr << "row " << index << ": " << result.reason << "\n";
    return context.processing.list.Cell(0, core::kStatus) == core::status::kDone ? kExitAllDone
                                                                                 : kExitSomeFailed;
}

}  // namespace vantaro::cli
