#include "operations/segmented_encode.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "core/control_values.h"
#include "core/processing_context.h"
#include "core/processing_output_parser.h"
#include "core/progress_report.h"
#include "core/staged_output.h"
#include "core/text_rules.h"
#include "core/working_folder.h"
#include "operations/slice_probe.h"
#include "operations/split_command.h"
#include "platform/file_path.h"

namespace vantaro::operations {

namespace {

// The last words of a run, kept to be read again into the step's own watch when the run decides
// how the step ended: its error lines come last.
constexpr std::size_t kKeptTail = 64 * 1024;

// The row's cells while its slices run: the media seconds every slice has done, summed, against
// the row's length, and their speeds summed.
class SliceProgress {
  public:
    SliceProgress(core::ProcessingContext& context, int row, double seconds, int slices)
        : context_(context), row_(row), seconds_(seconds), done_(slices, 0), speed_(slices, 0) {}

    void Line(int slice, std::string_view line) {
        const auto time = line.find("time=");
        const auto speed = line.find("speed=");
        if (time == std::string_view::npos || line.rfind("frame=", 0) != 0) return;
        const auto end = line.find(' ', time);
        const double at = core::ClockSeconds(line.substr(time + 5, end - time - 5));
        const double rate = speed == std::string_view::npos
                                ? 0
                                : std::strtod(std::string(line.substr(speed + 6)).c_str(), nullptr);
        std::lock_guard lock(mutex_);
        done_[static_cast<std::size_t>(slice)] = at;
        speed_[static_cast<std::size_t>(slice)] = rate;
        double total = 0;
        double speeds = 0;
        for (std::size_t i = 0; i < done_.size(); ++i) {
            total += done_[i];
            speeds += speed_[i];
        }
        context_.list.SetBatchCell(
            row_, core::kProgress,
            core::TwoDecimalsText(std::min(total / seconds_ * 100, 100.0)) + "%");
        context_.list.SetBatchCell(row_, core::kSpeed, core::TwoDecimalsText(speeds) + "x");
    }

  private:
    core::ProcessingContext& context_;
    int row_;
    double seconds_;
    std::mutex mutex_;
    std::vector<double> done_;
    std::vector<double> speed_;
};

// One run of the split step (a slice or the sound) and how it ended.
struct SliceRun {
    std::vector<std::string> argv;
    std::string output;
    core::RunResult result;
    bool succeeded = false;
    std::string tail;
};

// The working files of one split step, removed when it ends however it ends.
class WorkingFiles {
  public:
    std::string Add(const std::string& name) {
        paths_.push_back(core::WorkingFilePath(name));
        return paths_.back();
    }
    ~WorkingFiles() {
        for (const auto& path : paths_) {
            std::error_code error;
            std::filesystem::remove(platform::FilePath(path), error);
        }
    }

  private:
    std::vector<std::string> paths_;
};

std::string Extension(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ".mkv";
    return path.substr(dot);
}

std::vector<std::string> PathsOf(const std::vector<std::string>& argv) {
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (argv[i].find('/') != std::string::npos) paths.push_back(argv[i]);
    }
    return paths;
}

// Runs every slice and the sound side by side for the row; the first run that does not succeed
// ends the others. Returns the index of that run, or -1 when all succeeded.
int RunSideBySide(core::ProcessingContext& context, int row, std::vector<SliceRun>& runs,
                  SliceProgress& progress, int slices) {
    std::atomic<bool> failed{false};
    std::mutex mutex;
    int first = -1;
    auto cancelled = [&context, &failed] { return context.closing.load() || failed.load(); };
    auto body = [&](std::size_t i) {
        SliceRun& run = runs[i];
        const int slice = static_cast<int>(i);
        core::StepWatch watch(run.output, PathsOf(run.argv), {run.output},
                              [&progress, slice, slices](std::string_view line) {
                                  if (slice < slices) progress.Line(slice, line);
                              });
        run.result = context.runner.Run(
            run.argv,
            [&](std::string_view chunk) {
                watch.Feed(chunk);
                run.tail.append(chunk);
                if (run.tail.size() > kKeptTail) run.tail.erase(0, run.tail.size() - kKeptTail);
            },
            cancelled,
            [&context, row, i](std::string_view read) {
                // The first slice speaks for the row on the console.
                if (i == 0 && context.console && core::ConsoleFollows(context, row)) {
                    context.console(read);
                }
            },
            row);
        watch.Finish();
        const auto verdict =
            core::JudgeStep(watch, run.result, core::RegularFileSize(run.output), {}, false);
        run.succeeded = verdict.succeeded;
        if (run.succeeded) return;
        std::lock_guard lock(mutex);
        if (first >= 0) return;
        first = slice;
        failed = true;
        // A failed slice ends the row's other runs, as a failed step ends its one run.
        context.runner.TerminateRows([row](int which) { return which == row; });
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < runs.size(); ++i) threads.emplace_back(body, i);
    body(0);
    for (auto& thread : threads) thread.join();
    return first;
}

// Feeds the join's output to the step's watch, progress reports left out but the last: the row's
// progress was the slices', and the join's own would start it again from nothing.
class JoinFeed {
  public:
    explicit JoinFeed(core::StepWatch& watch) : watch_(watch) {}
    void Chunk(std::string_view chunk) {
        for (std::size_t at = 0; at < chunk.size();) {
            auto end = chunk.find_first_of("\r\n", at);
            end = end == std::string_view::npos ? chunk.size() : end + 1;
            Line(chunk.substr(at, end - at));
            at = end;
        }
    }
    void Finish() {
        if (!heldReport_.empty()) watch_.Feed(heldReport_);
        heldReport_.clear();
    }

  private:
    void Line(std::string_view line) {
        if (line.rfind("frame=", 0) == 0 && core::IsProgressReport(line)) {
            heldReport_ = std::string(line);
            return;
        }
        Finish();
        watch_.Feed(line);
    }
    core::StepWatch& watch_;
    std::string heldReport_;
};

std::atomic<unsigned> splitSerial{0};

std::optional<core::RunResult> RunSplit(core::ProcessingContext& context,
                                        const std::vector<std::string>& argv, int row,
                                        core::StepWatch& watch) {
    const SplitRequest request = ReadSplitRequest(context.controls);
    if (!request.automatic && request.slices < 2) return std::nullopt;
    auto step = ReadStepShape(argv);
    if (!step || !SplittableStep(*step)) return std::nullopt;
    auto source =
        ProbeSlicing(context.runner, step->tool, step->input, core::ClosingCheck(context), row);
    if (!source) {
        // Stopped before it answered: the step ends as a stopped one.
        core::RunResult stopped;
        stopped.started = true;
        stopped.terminated = true;
        return stopped;
    }
    if (!source->Sliceable()) return std::nullopt;
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // The rows that share the cores: the batch's rows, as many as run at once.
    const int rows = std::max(1, std::min(context.list.BatchRowCount(),
                                          context.batch.Running() ? context.batch.Cap() : 1));
    const int count = SliceCount(request, source->seconds, rows, cores);
    const auto slices = SliceVideo(source->seconds, source->framesPerSecond, count);
    if (slices.size() < 2) return std::nullopt;

    context.list.SetBatchCell(row, core::kDuration, source->durationText);
    context.list.SetBatchCell(row, core::kStatus, std::string(core::status::kRunning));
    WorkingFiles files;
    const std::string tag =
        "slice-" + std::to_string(row) + "-" + std::to_string(++splitSerial) + "-";
    const std::string extension = Extension(step->output);
    const int slicesCount = static_cast<int>(slices.size());
    // Each slice's encoder gets its share of the cores: the slices already use them all.
    const int threads = std::max(1, (2 * cores + slicesCount - 1) / slicesCount);
    std::vector<SliceRun> runs;
    std::vector<std::string> slicePaths;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        SliceRun run;
        run.output = files.Add(tag + std::to_string(i) + extension);
        run.argv = SliceCommand(*step, slices[i], threads, run.output);
        slicePaths.push_back(run.output);
        runs.push_back(std::move(run));
    }
    std::string soundPath;
    if (source->hasSound && step->mapsSound) {
        SliceRun run;
        soundPath = files.Add(tag + "sound" + extension);
        run.output = soundPath;
        run.argv = *SoundCommand(*step, soundPath);
        runs.push_back(std::move(run));
    }

    SliceProgress progress(context, row, source->seconds, slicesCount);
    const int failed = RunSideBySide(context, row, runs, progress, slicesCount);
    if (failed >= 0) {
        // The step ends as its failed run did, judged by that run's own words.
        watch.Feed(runs[static_cast<std::size_t>(failed)].tail);
        return runs[static_cast<std::size_t>(failed)].result;
    }

    const std::string listPath = files.Add(tag + "list.txt");
    {
        std::ofstream list(platform::FilePath(listPath), std::ios::binary | std::ios::trunc);
        list << ConcatList(slicePaths);
        if (!list.flush()) {
            core::RunResult result;
            result.error = "无法写入工作文件：" + listPath;
            return result;
        }
    }
    JoinFeed feed(watch);
    auto result = context.runner.Run(
        JoinCommand(*step, listPath, soundPath, step->output),
        [&feed](std::string_view chunk) { feed.Chunk(chunk); }, core::ClosingCheck(context),
        [&context, row](std::string_view read) {
            if (context.console && core::ConsoleFollows(context, row)) context.console(read);
        },
        row);
    feed.Finish();
    return result;
}

}  // namespace

std::optional<std::string> SplitControlValue(std::string_view option) {
    if (option == "auto") return std::string("auto");
    if (option.empty() || option.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : option) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMostSlices) return std::nullopt;
    // "1" is the check box's "checked": one slice is stored as none.
    return std::to_string(value < 2 ? 0 : value);
}

SplitRequest ReadSplitRequest(const core::ControlValues& controls) {
    const std::string value = controls.Text(kSplitControl);
    SplitRequest request;
    if (value == "1" || value == "auto") {
        request.automatic = true;
    } else {
        request.slices = std::clamp(static_cast<int>(core::TextToInt(value)), 0, kMostSlices);
    }
    return request;
}

int SliceCount(const SplitRequest& request, double seconds, int rows, int cores) {
    if (!(seconds > 0)) return 0;
    if (!request.automatic) {
        return std::min(request.slices, static_cast<int>(seconds / kShortestSlice));
    }
    if (seconds < kAutoSplitSeconds || rows >= cores || rows < 1) return 0;
    const int share = cores / rows;
    return std::min(share, static_cast<int>(seconds / kShortestAutoSlice));
}

void InstallSegmentedEncoding(core::ProcessingContext& context) {
    context.slicedRun = RunSplit;
}

}  // namespace vantaro::operations
