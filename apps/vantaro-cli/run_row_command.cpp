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
#include "cluster/split_row.h"
#include "commands.h"
#include "core/drop_import.h"
#include "core/staged_output.h"
#include "operations/conversion.h"
#include "operations/media_fit.h"
#include "operations/media_probe.h"
#include "operations/operation_support.h"
#include "operations/split_command.h"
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

// A split row's task of its segments' array runs that one step; its result file is the
// segment's. The manifest is read back: the step must write one of the job folder's own hidden
// files. Why the task cannot run, or nothing.
std::optional<std::string> TakeSegmentStep(const std::string& folder, cluster::ManifestRow& row,
                                           int task) {
    const cluster::ManifestStep* step =
        row.split ? cluster::SplitTaskStep(*row.split, task) : nullptr;
    if (!step) return "the row has no segment task " + std::to_string(task);
    if (!cluster::OwnHiddenFile(folder, step->output)) {
        return "a segment's file is not a hidden file of the job folder: " + step->output;
    }
    row.steps = {*step};
    return std::nullopt;
}

// Before a split row's join: every segment and the sound as their tasks left them, and the list
// that the join reads written. Why the join cannot run, or nothing.
std::optional<std::string> PrepareJoin(const std::string& folder, int index,
                                       const cluster::ManifestSplit& split) {
    std::vector<std::string> segments;
    for (int task : cluster::SplitTasks(split)) {
        if (!cluster::SegmentDone(folder, index, split, task)) {
            return "segment " + std::to_string(task + 1) +
                   " is missing or not the one its task wrote (slurm-resume runs it again)";
        }
        if (task < cluster::SoundTask(split)) segments.push_back(split.segments[task].output);
    }
    if (!cluster::OwnHiddenFile(folder, split.list)) {
        return "the segments' list is not a hidden file of the job folder: " + split.list;
    }
    std::string error;
    if (!cluster::WriteFileAtomically(split.list, operations::ConcatList(segments), &error)) {
        return error;
    }
    return std::nullopt;
}

// After the join: the list goes; the segments and the sound go once the row is done, and stay
// for slurm-resume otherwise. Only the job folder's own hidden files are removed.
void RemoveSplitFiles(const std::string& folder, const cluster::ManifestSplit& split, bool done) {
    std::vector<std::string> paths = {split.list};
    if (done) {
        for (int task : cluster::SplitTasks(split)) {
            paths.push_back(cluster::SplitTaskStep(split, task)->output);
        }
    }
    for (const auto& path : paths) {
        if (!cluster::OwnHiddenFile(folder, path)) continue;
        std::error_code error;
        std::filesystem::remove(path, error);
    }
}

// What a local row learns of its input before its step, learnt on the node: an input without a
// picture is refused before the tool runs (a conversion takes sound alone as well), and a
// conversion's result must carry the picture its source had. Why the row does not run (its
// status is set), or nothing.
std::optional<std::string> CheckInput(core::ProcessingContext& context, const std::string& tool,
                                      const std::string& operation, const cluster::ManifestRow& row,
                                      const std::atomic<bool>& stopped,
                                      cluster::ResultInspection& inspect) {
    auto media = operations::ProbeMedia(
        context.runner, tool, row.task.cells[core::kVideoPath],
        [&stopped] { return stopped.load(); }, 0);
    if (!media) {
        context.list.SetCell(0, core::kStatus, std::string(core::status::kStopped));
        return "stopped (scancel or the job's time limit)";
    }
    if (operation != "convert") {
        if (operations::RefusedWithoutVideo(context, 0, *media)) return operations::kNoVideoReason;
        return std::nullopt;
    }
    const std::string extension =
        std::filesystem::path(row.steps.back().output).extension().string();
    // Looked at only where the container may drop the picture with the tool still content, as
    // a local conversion does.
    if (!operations::NeedsCarriageCheck(*media, extension)) return std::nullopt;
    inspect = [&context, tool, media = *media, extension](const std::string& output,
                                                          std::string& reason) {
        return operations::VideoCarried(context, tool, 0, media, output, extension, reason);
    };
    return std::nullopt;
}

}  // namespace

int RunRunRow(const std::vector<std::string>& args) {
    CliArguments options(args, "run-row");
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() != 2)
        return Refuse(
            "usage: vantaro-cli run-row [--first-row K | --segments-of ROW [--first-segment K]] "
            "MANIFEST INDEX");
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
    if (indexText.empty() || *end != '\0' || index < 0 || index > 100000000) {
        return Refuse("row index out of range: " + indexText);
    }
    // A task of a split row's segments' array: the index is the segment's task, the row given.
    int segment = -1;
    if (auto of = options.Value("segments-of")) {
        const std::string firstSegment = options.ValueOr("first-segment", "0");
        const long offset = std::strtol(firstSegment.c_str(), &end, 10);
        if (firstSegment.empty() || *end != '\0' || offset < 0 || offset > 100000000) {
            return Refuse("--first-segment takes a segment task: " + firstSegment);
        }
        segment = static_cast<int>(index + offset);
        index = std::strtol(of->c_str(), &end, 10);
        if (of->empty() || *end != '\0' || index < 0) return Refuse("--segments-of takes a row");
    } else {
        index += first;
    }
    if (index >= static_cast<long>(manifest->rows.size())) {
        return Refuse("row index out of range: " + indexText);
    }
    cluster::ManifestRow row = manifest->rows[static_cast<std::size_t>(index)];
    const std::string folder = cluster::JobFolderOf(manifestPath);
    if (segment >= 0) {
        if (auto refused = TakeSegmentStep(folder, row, segment)) return Refuse(*refused);
    }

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
    result.segment = segment;
    result.node = platform::HostName();
    if (segment < 0) MayReplaceEarlierAttempt(folder, row, result);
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
    if (segment >= 0) std::cerr << "segment task " << segment << "\n";
    // The join of a split row: its segments first, then the list it reads.
    const bool join = segment < 0 && row.split;
    std::optional<std::string> notJoined;
    if (join) notJoined = PrepareJoin(folder, result.index, *row.split);
    auto tool = NodeTool(row);
    cluster::ResultInspection inspect;
    std::optional<std::string> notRun;
    if (notJoined) {
        context.processing.list.SetCell(0, core::kStatus, std::string(core::status::kFailed));
        result.reason = *notJoined;
    } else if (!tool.Found()) {
        context.processing.list.SetCell(0, core::kStatus, std::string(core::status::kFailed));
        result.reason = platform::MissingToolMessage(tool);
        std::cerr << result.reason << "\n";
    } else if (segment < 0 && !join &&
               (notRun = CheckInput(context.processing, tool.path, manifest->operation, row,
                                    stopped, inspect))) {
        result.reason = *notRun;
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
                        if (join) result.staging.push_back(row.split->list);
                    }
                    record();
                },
                &written, inspect);
        }
        result.reason = reason;
        result.staging.clear();
        if (!written.empty()) {
            result.output = written;
            result.written = core::LookUpFileId(written);
        }
    }
    if (join) {
        RemoveSplitFiles(folder, *row.split,
                         context.processing.list.Cell(0, core::kStatus) == core::status::kDone);
    }
    result.ended = true;
    record();
    if (!result.reason.empty()) std::cerr << "row " << index << ": " << result.reason << "\n";
    return context.processing.list.Cell(0, core::kStatus) == core::status::kDone ? kExitAllDone
                                                                                 : kExitSomeFailed;
}

}  // namespace vantaro::cli
