/*
 * Turns a row with one splittable step into a cluster plan of segment tasks, and decides which of
 * those tasks need to run again. PlanSplitRow probes the source, cuts it into time slices, builds
 * a hidden segment step per slice and a sound step when there is sound, then rewrites the row's
 * only step into a join that writes the planned output. SoundTask, SplitTasks and SplitTaskStep
 * number these steps as the task ids of the segments' array. OwnHiddenFile limits paths to hidden
 * names directly in the job folder; SegmentDone uses it and the saved segment results to keep
 * tasks whose files are unchanged, and SegmentsToRun collects the rest.
 */
#include "cluster/split_row.h"

#include <filesystem>

#include "cluster/file_id_json.h"
#include "cluster/job_folder.h"
#include "core/paths.h"
#include "core/processing_context.h"
#include "core/processing_list.h"
#include "operations/segmented_encode.h"
#include "operations/slice_probe.h"
#include "operations/split_command.h"

namespace vantaro::cluster {

namespace {

namespace fs = std::filesystem;

// Every builder names the output last.
ManifestStep HiddenStep(std::vector<std::string> argv) {
    // The output index is the last element of argv, so argv must not be empty. All other step
    // fields keep their defaults.
    ManifestStep step;
    step.outputArgument = argv.size() - 1;
    step.output = argv.back();
    step.argv = std::move(argv);
    return step;
}

// Example: folder "/jobs/a", row 7 and "sound.mkv" give "/jobs/a/.row-7-sound.mkv", a hidden name
// directly in the job folder.
std::string RowFile(const std::string& jobFolder, int row, const std::string& what) {
    return core::JoinPath(jobFolder, ".row-" + std::to_string(row) + "-" + what);
}

}  // namespace

// The sound task's id is the number of segments: with 4 segments, tasks 0 to 3 encode slices and
// task 4 takes the sound.
int SoundTask(const ManifestSplit& split) {
    return static_cast<int>(split.segments.size());
}

std::vector<int> SplitTasks(const ManifestSplit& split) {
    std::vector<int> tasks;
    for (int k = 0; k < SoundTask(split); ++k) tasks.push_back(k);
    if (split.sound) tasks.push_back(SoundTask(split));
    return tasks;
}

const ManifestStep* SplitTaskStep(const ManifestSplit& split, int task) {
    if (task >= 0 && task < SoundTask(split))
        return &split.segments[static_cast<std::size_t>(task)];
    if (task == SoundTask(split) && split.sound) return &*split.sound;
    return nullptr;
}

std::optional<ManifestSplit> PlanSplitRow(core::ProcessingContext& context,
                                          const SplitSettings& settings, int row,
                                          std::vector<ManifestStep>& steps, std::string* why,
                                          bool* stopped) {
    using namespace vantaro::operations;
    // A row is not split unless splitting is automatic or at least two slices were asked for.
    if (!settings.automatic && settings.slices < 2) return std::nullopt;
    // An effect chain's steps read each other's results: it runs whole.
    if (steps.size() != 1) return std::nullopt;
    auto shape = ReadStepShape(steps.front().argv);
    if (!shape || !SplittableStep(*shape)) return std::nullopt;
    // Without a tool here the video's length and frame rate are unknown (the caller says so).
    if (settings.tool.empty()) return std::nullopt;
    // When the probe returns nothing, this is reported through `stopped` and `why` is left
    // untouched.
    auto source =
        ProbeSlicing(context.runner, settings.tool, shape->input, core::ClosingCheck(context), row);
    if (!source) {
        *stopped = true;
        return std::nullopt;
    }
    if (!source->Sliceable()) {
        *why =
            "--split: the video's length or frame rate is unknown, or it holds more than one "
            "picture and one sound: the row runs whole";
        return std::nullopt;
    }
    SplitRequest request;
    request.automatic = settings.automatic;
    request.slices = settings.slices;
    // Automatic: as many segments as the cluster runs tasks at once, by the local rule for one
    // row alone (rows of 60 s and more, slices of 5 s and more).
    const int count = SliceCount(request, source->seconds, 1, settings.tasksAtOnce);
    // With fewer than two slices there is nothing to split, so the row runs whole.
    const auto slices = SliceVideo(source->seconds, source->framesPerSecond, count);
    if (slices.size() < 2) return std::nullopt;

    ManifestStep& whole = steps.front();
    // Segments and sound take the planned output's extension: "out.mp4" gives
    // ".row-3-segment-0.mp4". An output without an extension falls back to ".mkv".
    std::string extension = fs::path(whole.output).extension().string();
    if (extension.empty()) extension = ".mkv";
    ManifestSplit split;
    std::vector<std::string> segmentPaths;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const std::string path =
            RowFile(settings.jobFolder, row, "segment-" + std::to_string(i) + extension);
        split.segments.push_back(
            HiddenStep(SliceCommand(*shape, slices[i], settings.threads, path)));
        // Each segment is shorter than the source by design, so the length check a step would
        // otherwise keep is turned off.
        split.segments.back().keepsLength = false;
        segmentPaths.push_back(path);
    }
    std::string soundPath;
    if (source->hasSound) {
        // SoundCommand may give no command; the row then has no sound task, and the join gets an
        // empty sound path.
        if (auto sound =
                SoundCommand(*shape, RowFile(settings.jobFolder, row, "sound" + extension))) {
            split.sound = HiddenStep(std::move(*sound));
            soundPath = split.sound->output;
        }
    }
    split.list = RowFile(settings.jobFolder, row, "segments.txt");
    // The join reads the segments list file and takes over the whole step's output, `planned` and
    // `replaceable`, so the row's final result keeps its plan. Assigning through the reference
    // swaps the join into the caller's `steps`.
    ManifestStep join = HiddenStep(JoinCommand(*shape, split.list, soundPath, whole.output));
    join.planned = whole.planned;
    join.replaceable = whole.replaceable;
    whole = std::move(join);
    return split;
}

// Example with job folder "/jobs/a": "/jobs/a/.row-1-sound.mkv" gives true, "/jobs/a/sub/.x" gives
// false, a relative path gives false, and a name of "." alone gives false.
bool OwnHiddenFile(const std::string& jobFolder, const std::string& path) {
    const fs::path file(path);
    const std::string name = file.filename().string();
    return file.is_absolute() && name.size() > 1 && name[0] == '.' &&
           file.parent_path().lexically_normal() == fs::path(jobFolder).lexically_normal();
}

// Checks run in this order: the task has a step whose output is the folder's own hidden file; the
// saved result ended "完成", names the same output and has a written file id; the file now is not
// empty and matches that id. Any failed check makes the task run again.
bool SegmentDone(const std::string& jobFolder, int row, const ManifestSplit& split, int task) {
    const ManifestStep* step = SplitTaskStep(split, task);
    if (!step || !OwnHiddenFile(jobFolder, step->output)) return false;
    const auto result = ReadSegmentResult(jobFolder, row, task);
    if (!result || !result->ended || result->task.cells[core::kStatus] != core::status::kDone ||
        result->output != step->output || !result->written) {
        return false;
    }
    const auto now = core::LookUpFileId(step->output);
    return now && now->size > 0 && SameFileOnAnyMachine(*now, *result->written);
}

// With no saved results (the first run), every task of SplitTasks is returned.
std::vector<int> SegmentsToRun(const std::string& jobFolder, int row, const ManifestSplit& split) {
    std::vector<int> tasks;
    for (int task : SplitTasks(split)) {
        if (!SegmentDone(jobFolder, row, split, task)) tasks.push_back(task);
    }
    return tasks;
}

}  // namespace vantaro::cluster
