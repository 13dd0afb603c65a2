/*
 * Exercises the cluster path of a batch from end to end. A row's tool steps are planned
 * (PlanRowSteps) and may be cut into segments, a sound and a join (PlanSplitRow). They travel in a
 * JSON manifest (ManifestJson, ParseManifest), are submitted as Slurm job arrays (SbatchArguments,
 * SplitIntoArrays, JobRecord), run on a node (RunPlannedSteps or the CLI's run-row), and are read
 * back as a status that merges result files with Slurm's task states (ReadJobStatus). The tests
 * share no state: each builds its own manifest, context and temporary folder, and those that run
 * ffmpeg skip when it is not installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cluster/batch_manifest.h"
#include "cluster/job_folder.h"
#include "cluster/job_status.h"
#include "cluster/row_steps.h"
#include "cluster/slurm_commands.h"
#include "cluster/split_row.h"
#include "cluster/step_plan.h"
#include "core/control_values.h"
#include "core/drop_import.h"
#include "core/processing_context.h"
#include "operations/conversion.h"
#include "operations/effect_chain.h"
#include "operations/effect_recipes.h"
#include "test_support.h"

namespace vantaro {

namespace {

// Builds a list row of eight cells: "1" first, folder + "/" + name second, the bare name third, a
// size text seventh, and the rest empty. Tests that need a status, progress or size change a cell
// through core::kStatus, kProgress or kFileSize rather than by position.
core::ProcessingTask Task(const std::string& folder, const std::string& name) {
    core::ProcessingTask task;
    task.cells = {"1", folder + "/" + name, name, "", "", "", "0.5 MB", ""};
    return task;
}

// Makes one manifest step. outputArgument is the index in argv where the output path stands, and
// the tests check argv[outputArgument] == output, so the two must agree. intermediate marks a step
// of a chain that is not its last.
cluster::ManifestStep Step(std::vector<std::string> argv, std::string output,
                           std::size_t outputArgument, bool intermediate = false) {
    cluster::ManifestStep step;
    step.argv = std::move(argv);
    step.output = std::move(output);
    step.outputArgument = outputArgument;
    step.intermediate = intermediate;
    return step;
}

}  // namespace

// Each name puts a quote, double quotes, command substitution, a leading dash, a tab with a
// backslash, or non-ASCII text into the path, argv and cells. The option key and value carry
// non-ASCII text and $(x) as well. The round trip must give every field back unchanged.
TEST(BatchManifest, HostileNamesAndEveryCellSurviveTheRoundTrip) {
    const std::string names[] = {"it's.mp4", "say \"hi\".mp4", "$(touch pwned).mp4",
                                 "-rf.mp4",  "a\tb\\c.mp4",    "新建 视频.mp4"};
    cluster::BatchManifest manifest;
    manifest.operation = "convert";
    manifest.options = {{"编辑框_下载路径", "/out/$(x)"}};
    // What the plan found at each row's output: not looked at (an older manifest), a free name,
    // and a file whose numbers need all 64 bits.
    const core::FileId big{18446744073709551615ull, 18446744073709551557ull, 1765971234123456789LL,
                           9007199254740993LL};
    int n = 0;
    for (const auto& name : names) {
        cluster::ManifestRow row{Task("/in/x y", name), {}};
        row.steps.push_back(
            Step({"ffmpeg", "-i", "/in/x y/" + name, "/out/" + name}, "/out/" + name, 3));
        // n % 3 cycles through the three cases: rows 0 and 3 are unplanned, rows 1 and 4 are
        // planned with no replaceable file, and rows 2 and 5 are planned with the big FileId.
        row.steps.back().planned = n % 3 != 0;
        if (n % 3 == 2) row.steps.back().replaceable = big;
        ++n;
        manifest.rows.push_back(row);
    }
    std::string error;
    // ManifestJson and ParseManifest each return nothing and fill error on refusal; the ASSERTs
    // stop the test before the dereferences below.
    auto text = cluster::ManifestJson(manifest, &error);
    ASSERT_TRUE(text) << error;
    auto back = cluster::ParseManifest(*text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->operation, "convert");
    EXPECT_EQ(back->options, manifest.options);
    ASSERT_EQ(back->rows.size(), manifest.rows.size());
    for (std::size_t i = 0; i < manifest.rows.size(); ++i) {
        // Every cell is compared, not only path and name, so a cell lost or moved in the JSON
        // fails here.
        EXPECT_EQ(back->rows[i].task.cells, manifest.rows[i].task.cells);
        EXPECT_EQ(back->rows[i].steps[0].argv, manifest.rows[i].steps[0].argv);
        EXPECT_EQ(back->rows[i].steps[0].output, manifest.rows[i].steps[0].output);
        EXPECT_EQ(back->rows[i].steps[0].planned, manifest.rows[i].steps[0].planned);
        EXPECT_EQ(back->rows[i].steps[0].replaceable, manifest.rows[i].steps[0].replaceable);
    }
}

TEST(BatchManifest, RefusesWhatItCannotCarryOrRead) {
    cluster::BatchManifest manifest;
    manifest.operation = "convert";
    // The byte 0xFF never occurs in valid UTF-8, so this name cannot become JSON text, and the
    // error must say UTF-8.
    manifest.rows.push_back({Task("/in", std::string("bad\xff.mp4")), {}});
    std::string error;
    EXPECT_FALSE(cluster::ManifestJson(manifest, &error));
    EXPECT_NE(error.find("UTF-8"), std::string::npos);
    // Texts ParseManifest must refuse: empty, an empty object, an array, a manifest without
    // options and rows, and one whose only step gives outputArgument 4 for an argv of one element,
    // with cells as an object. The error string is reused; only the result is checked.
    for (const char* text :
         {"", "{}", "[1]", R"({"version":1,"operation":"convert"})",
          R"({"version":1,"operation":"c","options":{},"rows":[{"cells":{},)"
          R"("steps":[{"argv":["ffmpeg"],"output":"/o","outputArgument":4}]}]})"}) {
        EXPECT_FALSE(cluster::ParseManifest(text, &error)) << text;
    }
}

// A row's one encoding step cut for the cluster: its segments write hidden files of the job
// folder, the sound has a task of its own, and the join takes the row's planned output and what
// it may replace; the manifest carries all of it. Rows that cannot be split keep their steps.
TEST(SplitRow, ARowIsCutIntoSegmentsASoundAndAJoinIntoItsPlannedOutput) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    const std::string clip = dir / "in.mp4";
    // A three-second clip; the second argument is its length, as the sixty-second clip below
    // shows.
    ASSERT_TRUE(test::MakeClip(clip, 3));
    const std::string jobFolder = dir / "job";
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    const std::vector<std::string> encode = {"ffmpeg", "-i",      clip,   "-vf", "hflip",
                                             "-c:v",   "libx264", "-c:a", "aac", "/out/x.mp4"};
    // One step that encodes both video (hflip, libx264) and sound (aac); its output is the last
    // element, index encode.size() - 1 = 9.
    std::vector<cluster::ManifestStep> steps = {Step(encode, "/out/x.mp4", encode.size() - 1)};
    steps[0].planned = true;
    steps[0].replaceable = core::FileId{1, 2, 3, 4};
    cluster::SplitSettings settings;
    settings.tool = test::Ffmpeg();
    settings.jobFolder = jobFolder;
    // With automatic off, slices = 3 asks for exactly three segments.
    settings.slices = 3;
    std::string why;
    bool stopped = false;
    // On success the row's `steps` vector is rewritten in place into the join checked below; why
    // carries the reason when nothing comes back.
    auto split = cluster::PlanSplitRow(context, settings, 4, steps, &why, &stopped);
    ASSERT_TRUE(split) << why;
    EXPECT_FALSE(stopped);
    ASSERT_EQ(split->segments.size(), 3u);
    ASSERT_TRUE(split->sound);
    // Task numbers cover the segments first and then the sound: three segments are tasks 0 to 2
    // and the sound is task 3, so SplitTaskStep(3) is the sound and 4 is past the end.
    EXPECT_EQ(cluster::SplitTasks(*split), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(cluster::SplitTaskStep(*split, 3), &*split->sound);
    EXPECT_EQ(cluster::SplitTaskStep(*split, 4), nullptr);
    // Every segment and the sound write a hidden file directly in the job folder, keep their
    // output at argv[outputArgument], name the plain "ffmpeg", and are not planned. Of these
    // tasks, keepsLength is set on the sound alone.
    for (int task : cluster::SplitTasks(*split)) {
        const auto& step = *cluster::SplitTaskStep(*split, task);
        EXPECT_TRUE(cluster::OwnHiddenFile(jobFolder, step.output)) << step.output;
        EXPECT_EQ(step.argv[step.outputArgument], step.output);
        EXPECT_EQ(step.argv[0], "ffmpeg");
        EXPECT_FALSE(step.planned);
        EXPECT_EQ(step.keepsLength, task == 3) << task;
    }
    EXPECT_TRUE(cluster::OwnHiddenFile(jobFolder, split->list));
    // After the split the row holds a single step, the join. It keeps the encoding step's output,
    // planned flag and replaceable id, reads the segment list file, and has copy in its argv.
    ASSERT_EQ(steps.size(), 1u);
    const auto& join = steps[0];
    EXPECT_EQ(join.output, "/out/x.mp4");
    EXPECT_EQ(join.argv.back(), "/out/x.mp4");
    EXPECT_TRUE(join.planned);
    EXPECT_EQ(join.replaceable, (core::FileId{1, 2, 3, 4}));
    EXPECT_NE(std::find(join.argv.begin(), join.argv.end(), split->list), join.argv.end());
    EXPECT_NE(std::find(join.argv.begin(), join.argv.end(), "copy"), join.argv.end());

    // The split rides in the row beside its steps; a row given std::nullopt must come back without
    // one.
    cluster::BatchManifest manifest;
    manifest.operation = "watermark";
    manifest.rows.push_back({Task(dir.Path().string(), "in.mp4"), steps, split});
    manifest.rows.push_back({Task(dir.Path().string(), "whole.mp4"), steps, std::nullopt});
    std::string error;
    auto back = cluster::ParseManifest(*cluster::ManifestJson(manifest, &error), &error);
    ASSERT_TRUE(back) << error;
    ASSERT_TRUE(back->rows[0].split);
    EXPECT_FALSE(back->rows[1].split);
    // A video segment's keepsLength of false must survive the round trip, as must the sound's
    // output and the list path.
    EXPECT_EQ(back->rows[0].split->segments[1].argv, split->segments[1].argv);
    EXPECT_FALSE(back->rows[0].split->segments[1].keepsLength);
    EXPECT_EQ(back->rows[0].split->sound->output, split->sound->output);
    EXPECT_EQ(back->rows[0].split->list, split->list);

    // Whole: a chain of two steps, no tool here to read the video, no split asked for, a clip
    // shorter than an automatic split's least, a stream copy.
    auto whole = [&](std::vector<cluster::ManifestStep> rowSteps, cluster::SplitSettings with) {
        return !cluster::PlanSplitRow(context, with, 0, rowSteps, &why, &stopped);
    };
    EXPECT_TRUE(whole({steps[0], steps[0]}, settings));
    cluster::SplitSettings noTool = settings;
    noTool.tool.clear();
    EXPECT_TRUE(whole({Step(encode, "/out/x.mp4", encode.size() - 1)}, noTool));
    cluster::SplitSettings none = settings;
    none.slices = 0;
    EXPECT_TRUE(whole({Step(encode, "/out/x.mp4", encode.size() - 1)}, none));
    cluster::SplitSettings automatic = settings;
    automatic.automatic = true;
    automatic.tasksAtOnce = 8;
    EXPECT_TRUE(whole({Step(encode, "/out/x.mp4", encode.size() - 1)}, automatic));
    const std::vector<std::string> copy = {"ffmpeg", "-i", clip, "-c", "copy", "/out/x.mkv"};
    EXPECT_TRUE(whole({Step(copy, "/out/x.mkv", copy.size() - 1)}, settings));

    // Automatic on a row of a minute: as many segments as the cluster runs tasks at once, and
    // none when it runs one.
    const std::string minute = dir / "minute.mp4";
    // A sixty-second, 64x48 clip; the last argument leaves out sound, which is why cut->sound is
    // empty below.
    ASSERT_TRUE(test::MakeClip(minute, 60, 64, 48, false));
    std::vector<std::string> long_ = encode;
    long_[2] = minute;
    std::vector<cluster::ManifestStep> longSteps = {Step(long_, "/out/m.mp4", long_.size() - 1)};
    // Automatic splitting takes its segment count from tasksAtOnce: 4 gives four segments on this
    // clip, and 1 leaves the row whole.
    automatic.tasksAtOnce = 4;
    auto cut = cluster::PlanSplitRow(context, automatic, 0, longSteps, &why, &stopped);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->segments.size(), 4u);
    EXPECT_FALSE(cut->sound);  // the clip has none
    automatic.tasksAtOnce = 1;
    EXPECT_TRUE(whole({Step(long_, "/out/m.mp4", long_.size() - 1)}, automatic));
}

// A segment is kept for a resume only as its task left it: ended 完成, at the manifest's hidden
// name in the job folder, there, not empty and the same file.
TEST(SplitRow, OnlySegmentsThatAreStillAsTheirTasksLeftThemAreKept) {
    test::TempDir dir;
    const std::string job = dir.Path().string();
    // Results go into a results folder under the job folder; this test creates it before the first
    // WriteRowResult, as the other tests that write results do.
    std::filesystem::create_directories(dir.Path() / "results");
    cluster::ManifestSplit split;
    for (int k = 0; k < 3; ++k) {
        const std::string path = job + "/.row-0-segment-" + std::to_string(k) + ".mp4";
        split.segments.push_back(Step({"ffmpeg", "-i", "/in/x.mp4", path}, path, 3));
    }
    // Segment 2's output is moved out of the job folder, with its argv kept in step, so it fails
    // OwnHiddenFile as well as having no result.
    split.segments[2].output = "/elsewhere/.row-0-segment-2.mp4";
    split.segments[2].argv[3] = split.segments[2].output;
    // finish writes segment k's file and then records its FileId, so any later change to the file
    // no longer matches. The result says segment k of row 0 ended 完成.
    auto finish = [&](int k) {
        const std::string& path = split.segments[k].output;
        std::ofstream(path) << "segment";
        cluster::RowResult result;
        result.index = 0;
        result.segment = k;
        result.task.cells[core::kStatus] = "完成";
        result.ended = true;
        result.output = path;
        result.written = core::LookUpFileId(path);
        std::string error;
        ASSERT_TRUE(cluster::WriteRowResult(job, result, &error)) << error;
    };
    finish(0);
    finish(1);
    // Segments 0 and 1 have ended results whose files still match, so only segment 2 is left to
    // run.
    EXPECT_EQ(cluster::SegmentsToRun(job, 0, split), (std::vector<int>{2}));
    EXPECT_TRUE(cluster::ReadSegmentResult(job, 0, 1));
    // Segment results are stored apart from the row's own result, so row 0 still has none.
    EXPECT_FALSE(cluster::ReadRowResult(job, 0));  // a segment's result is not the row's
    // Written over since its task ended, or gone: run again.
    std::ofstream(split.segments[1].output) << "another length";
    EXPECT_EQ(cluster::SegmentsToRun(job, 0, split), (std::vector<int>{1, 2}));
    std::filesystem::remove(split.segments[0].output);
    EXPECT_EQ(cluster::SegmentsToRun(job, 0, split), (std::vector<int>{0, 1, 2}));
    // OwnHiddenFile asks for an absolute path lying directly in the job folder whose name begins
    // with a dot. A visible name, a file in a subfolder and a relative path are each refused.
    EXPECT_FALSE(cluster::OwnHiddenFile(job, job + "/visible.mp4"));
    EXPECT_FALSE(cluster::OwnHiddenFile(job, job + "/sub/.hidden.mp4"));
    EXPECT_FALSE(cluster::OwnHiddenFile(job, "relative/.hidden.mp4"));
}

// A split row is one row of the status: its segments' progress while the join waits, the join's
// end, and a failed or cancelled segment's word when the join never ran.
TEST(JobStatus, ASplitRowIsOneRowThatItsSegmentsAndJoinTell) {
    test::TempDir dir;
    const std::string job = dir.Path().string();
    std::filesystem::create_directories(dir.Path() / "results");
    cluster::BatchManifest manifest;
    cluster::ManifestSplit split;
    for (int k = 0; k < 2; ++k) {
        const std::string path = job + "/.row-0-segment-" + std::to_string(k) + ".mp4";
        split.segments.push_back(Step({"ffmpeg", "-i", "/in/x.mp4", path}, path, 3));
    }
    // The sound is task 2, after the two video segments.
    split.sound = Step({"ffmpeg", "-i", "/in/x.mp4", job + "/.row-0-sound.mp4"},
                       job + "/.row-0-sound.mp4", 3);
    manifest.rows.push_back({Task("/in", "x.mp4"), {}, split});
    // Writes the result of task k of row 0 with the given status, progress, ended flag and reason.
    auto segment = [&](int k, const char* status, bool ended, const std::string& progress,
                       const std::string& reason = {}) {
        cluster::RowResult result;
        result.index = 0;
        result.segment = k;
        result.task = manifest.rows[0].task;
        result.task.cells[core::kStatus] = status;
        result.task.cells[core::kProgress] = progress;
        result.ended = ended;
        result.reason = reason;
        std::string error;
        ASSERT_TRUE(cluster::WriteRowResult(job, result, &error)) << error;
    };
    using State = cluster::TaskState;
    // Segment 0 says 50.00% and segment 1 says 20.00%, and the row shows 70%, their sum; the
    // sound's 100.00% is not added. done and total count the two video segments only.
    segment(0, "完成", true, "50.00%");
    segment(1, "正在处理...", false, "20.00%");
    segment(2, "完成", true, "100.00%");  // the sound counts for no share
    // The join is row 0's own task and is still pending; the states of row 0's tasks 0 to 2 come
    // separately as SegmentStates.
    std::map<int, State> join = {{0, {"PENDING", ""}}};
    cluster::SegmentStates states = {
        {0, {{0, {"COMPLETED", "n"}}, {1, {"RUNNING", "n"}}, {2, {"COMPLETED", "n"}}}}};
    auto status = cluster::ReadJobStatus(job, manifest, join, false, states);
    ASSERT_EQ(status.rows.size(), 1u);
    EXPECT_EQ(status.rows[0].cells[core::kStatus], "正在处理...");
    EXPECT_EQ(status.rows[0].cells[core::kProgress], "70%");
    EXPECT_EQ(status.segments[0].done, 1);
    EXPECT_EQ(status.segments[0].total, 2);
    // running counts row 0's running segment.
    EXPECT_EQ(status.running, 1);
    EXPECT_FALSE(status.AllEnded());

    // The segment fails: Slurm cancels the join that waited for it.
    segment(1, "数据无效", true, "20.00%", "Invalid data found");
    // Once the segment has ended failed and the join is cancelled, the row reads 失败. Its note
    // names the segment one-based among the video segments ("segment 2/2"), followed by the
    // result's reason.
    states[0][1] = {"FAILED", "n"};
    join = {{0, {"CANCELLED", ""}}};
    status = cluster::ReadJobStatus(job, manifest, join, false, states);
    EXPECT_EQ(status.rows[0].cells[core::kStatus], "失败");
    EXPECT_EQ(status.rows[0].note, "segment 2/2: Invalid data found");
    EXPECT_TRUE(status.AllEnded());

    // Another segment still runs: the row is not over until it ends.
    states[0][0] = {"RUNNING", "n"};
    status = cluster::ReadJobStatus(job, manifest, join, false, states);
    EXPECT_EQ(status.running, 1);
    EXPECT_FALSE(status.AllEnded());
    states[0][0] = {"COMPLETED", "n"};

    // Killed outright while it wrote: its hidden file is left to the status to remove, and the
    // row fails with Slurm's word.
    {
        cluster::RowResult killed;
        killed.index = 0;
        killed.segment = 1;
        killed.task = manifest.rows[0].task;
        killed.staging = {job + "/..row-0-segment-1.mp4.part"};
        std::string error;
        ASSERT_TRUE(cluster::WriteRowResult(job, killed, &error)) << error;
    }
    states[0][1] = {"OUT_OF_MEMORY", "n"};
    status = cluster::ReadJobStatus(job, manifest, join, false, states);
    EXPECT_EQ(status.rows[0].cells[core::kStatus], "失败");
    EXPECT_EQ(status.rows[0].note, "segment 2/2: 内存不足 (Slurm: OUT_OF_MEMORY)");
    EXPECT_EQ(status.leftovers, std::vector<std::string>{job + "/..row-0-segment-1.mp4.part"});

    // Cancelled before it ran: stopped.
    std::filesystem::remove(cluster::SegmentResultPath(job, 0, 1));
    states[0][1] = {"CANCELLED", ""};
    status = cluster::ReadJobStatus(job, manifest, join, false, states);
    EXPECT_EQ(status.rows[0].cells[core::kStatus], "已停止");

    // The join ran and ended 完成: the row is done whatever an earlier segment attempt said.
    cluster::RowResult joined;
    joined.task = manifest.rows[0].task;
    joined.task.cells[core::kStatus] = "完成";
    joined.ended = true;
    std::string error;
    ASSERT_TRUE(cluster::WriteRowResult(job, joined, &error)) << error;
    // With the join COMPLETED and its result 完成, the segment's cancelled state no longer counts.
    join = {{0, {"COMPLETED", "n"}}};
    status = cluster::ReadJobStatus(job, manifest, join, false, states);
    EXPECT_EQ(status.rows[0].cells[core::kStatus], "完成");
}

TEST(StepPlan, EffectChainReadsEachStepsResultAndEndsInTheFinalName) {
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    core::ControlValues& controls = context.controls;
    // Output root /out, with recipes 1, 6 and 16 checked and every other box cleared, so the chain
    // has three steps.
    controls.Set(operations::kOutputRootControl, "/out");
    for (const auto& recipe : operations::EffectRecipes()) {
        controls.SetChecked(recipe.checkBox,
                            recipe.number == 1 || recipe.number == 6 || recipe.number == 16);
    }
    cluster::PlanSettings settings;
    settings.context = &context;
    // The input name begins with a dash; the check below finds the full path as one exact argv
    // element.
    auto planned = cluster::PlanRowSteps("effects", settings, 0, Task("/in", "-clip.mp4"));
    ASSERT_TRUE(planned);
    const auto& steps = *planned;
    ASSERT_EQ(steps.size(), 3u);
    // The first argument is the tool placeholder; RunPlannedSteps is handed the tool path
    // separately, as the RowSteps tests show.
    EXPECT_EQ(steps[0].argv[0], cluster::kToolPlaceholder);
    // The last output sits in 短视频 under the output root, with _ok added before the extension.
    EXPECT_EQ(steps.back().output, "/out/短视频/-clip_ok.mp4");
    EXPECT_FALSE(steps.back().intermediate);
    // Each step reads the one before it (the first reads the source) and writes to
    // argv[outputArgument]. Every step but the last is intermediate and has a hidden name.
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k].argv[steps[k].outputArgument], steps[k].output);
        const std::string in = k == 0 ? "/in/-clip.mp4" : steps[k - 1].output;
        EXPECT_NE(std::find(steps[k].argv.begin(), steps[k].argv.end(), in), steps[k].argv.end())
            << "step " << k << " reads " << in;
        if (k + 1 < steps.size()) {
            EXPECT_TRUE(steps[k].intermediate);
            EXPECT_EQ(std::filesystem::path(steps[k].output).filename().string()[0], '.');
        }
    }
}

TEST(SlurmCommands, ParsesTaskStatesOfSqueueAndSacct) {
    using States = cluster::TaskStates;
    struct Case {
        const char* output;
        States states;
    };
    // Each line is "job_task|state|node". The cases show that ".batch" step lines are dropped and
    // "CANCELLED by 0" keeps its first word. "None assigned" and a missing node both give an empty
    // node. "[2-4%2]" expands to tasks 2, 3 and 4 with the %2 limit dropped, and "[5,7]" gives 5
    // and 7. A line with no third field is accepted, and an error line or empty output gives no
    // states.
    const Case cases[] = {
        {"12_0|COMPLETED|n1\n12_1|RUNNING|n2\n12_2|PENDING|\n",
         {{"12", {{0, {"COMPLETED", "n1"}}, {1, {"RUNNING", "n2"}}, {2, {"PENDING", ""}}}}}},
        {"12_0|COMPLETED|n1\n12_0.batch|COMPLETED|n1\n12_1|CANCELLED by 0|None assigned\n"
         "12_[2-4%2]|PENDING|\n13_7|NODE_FAIL|n3\n",
         {{"12",
           {{0, {"COMPLETED", "n1"}},
            {1, {"CANCELLED", ""}},
            {2, {"PENDING", ""}},
            {3, {"PENDING", ""}},
            {4, {"PENDING", ""}}}},
          {"13", {{7, {"NODE_FAIL", "n3"}}}}}},
        {"12_[5,7]|PENDING\n", {{"12", {{5, {"PENDING", ""}}, {7, {"PENDING", ""}}}}}},
        {"squeue: error: Invalid job id specified\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(cluster::ParseTaskStates(c.output), c.states) << c.output;
}

TEST(SlurmCommands, SbatchArgumentsKeepEveryPathOneArgument) {
    cluster::ArraySubmission s;
    s.jobName = "vantaro-convert";
    // The folder holds a percent sign and $(x). Every path stays one argument and unchanged,
    // except in --output, where Slurm reads % as a file name pattern: the folder's % is doubled to
    // %%, while %a, the array task id, stays.
    s.jobFolder = "/jobs/50% $(x)";
    s.taskScript = "/jobs/50% $(x)/run-task.sh";
    s.scriptArguments = {"/opt/vantaro-cli", "run-row", "/jobs/50% $(x)/manifest.json"};
    s.taskIds = {0, 1, 2, 3, 4, 5};
    // maxParallel 3 appends %3 to the array, and the six ids 0 to 5 fold into the range 0-5.
    s.maxParallel = 3;
    s.cpusPerTask = 4;
    s.partition = "gpu";
    s.extraArguments = {"--time=10", "--mem=1G"};
    // Order: sbatch options first, then the user's extraArguments, then the task script and its
    // arguments.
    const std::vector<std::string> expected = {"sbatch",
                                               "--parsable",
                                               "--job-name=vantaro-convert",
                                               "--array=0-5%3",
                                               "--chdir=/jobs/50% $(x)",
                                               "--output=/jobs/50%% $(x)/logs/task-%a.log",
                                               "--open-mode=append",
                                               "--cpus-per-task=4",
                                               "--partition=gpu",
                                               "--time=10",
                                               "--mem=1G",
                                               "/jobs/50% $(x)/run-task.sh",
                                               "/opt/vantaro-cli",
                                               "run-row",
                                               "/jobs/50% $(x)/manifest.json"};
    EXPECT_EQ(cluster::SbatchArguments(s), expected);
    // With maxParallel 0 no %N is appended. The ids are sorted and runs folded, so 9, 1, 2, 3, 7
    // become "1-3,7,9"; element 3 is --array.
    s.maxParallel = 0;
    s.taskIds = {9, 1, 2, 3, 7};
    EXPECT_EQ(cluster::SbatchArguments(s)[3], "--array=1-3,7,9");
    // ParsableJobId skips lines that are not a job id and drops a ";cluster" suffix, so
    // "43;cluster" gives 43. Output that holds only an error line gives nothing.
    EXPECT_EQ(cluster::ParsableJobId("42\n"), "42");
    EXPECT_EQ(cluster::ParsableJobId("sbatch: warning: x\n43;cluster\n"), "43");
    EXPECT_FALSE(cluster::ParsableJobId("sbatch: error: Batch job submission failed\n"));
    // Slurm gives up every pattern of a path that holds a backslash: such a folder is refused.
    EXPECT_TRUE(cluster::UnusableJobFolder("/jobs/a\\b"));
    EXPECT_FALSE(cluster::UnusableJobFolder("/jobs/50% $(x)"));
}

// A split row's join waits for every task of its segments' array and is cancelled at once when
// one fails; its segments log under their row's name.
TEST(SlurmCommands, AJoinWaitsForItsSegmentsAndSegmentsLogApart) {
    // No ids give no arguments. Two ids are joined by colons into one afterok, and
    // --kill-on-invalid-dep=yes is added so that Slurm ends the join once a dependency can no
    // longer be met.
    EXPECT_EQ(cluster::DependencyArguments({}), std::vector<std::string>{});
    EXPECT_EQ(
        cluster::DependencyArguments({"12", "15"}),
        (std::vector<std::string>{"--dependency=afterok:12:15", "--kill-on-invalid-dep=yes"}));
    cluster::ArraySubmission submission;
    submission.jobFolder = "/jobs/a";
    submission.taskScript = "/jobs/a/run-task.sh";
    submission.taskIds = {0, 1, 2};
    // logName replaces the default task-%a.log under logs.
    submission.logName = "row-4-segment-%a.log";
    submission.afterOk = {"77"};
    submission.extraArguments = {"--hold"};
    const auto argv = cluster::SbatchArguments(submission);
    auto has = [&](const std::string& arg) {
        return std::find(argv.begin(), argv.end(), arg) != argv.end();
    };
    EXPECT_TRUE(has("--output=/jobs/a/logs/row-4-segment-%a.log"));
    EXPECT_TRUE(has("--dependency=afterok:77"));
    EXPECT_TRUE(has("--kill-on-invalid-dep=yes"));
    // Before the script: every sbatch option, the user's last.
    auto script = std::find(argv.begin(), argv.end(), "/jobs/a/run-task.sh");
    EXPECT_LT(std::find(argv.begin(), argv.end(), "--dependency=afterok:77"), script);
    EXPECT_EQ(*(script - 1), "--hold");

    // arrays hold {jobId, firstRow, rows}. In segmentArrays the second field is the row that
    // SegmentArrayOf is asked about, and the third is the segment tasks.
    cluster::JobRecord record;
    record.arrays = {{"10", 0, {0}}};
    record.segmentArrays = {{"11", 0, {0, 1, 2}}, {"12", 0, {1}}};
    // JobIds lists the arrays and then the segment arrays; Tasks counts 1 + 3 + 1 = 5.
    EXPECT_EQ(record.JobIds(), (std::vector<std::string>{"10", "11", "12"}));
    EXPECT_EQ(record.Tasks(), 5u);
    // Both segment arrays belong to row 0 and both hold segment 1; the later one, 12, is the one
    // returned. Segment 2 is only in 11, and row 1 has no segment array.
    EXPECT_EQ(record.SegmentArrayOf(0, 1)->jobId, "12");
    EXPECT_EQ(record.SegmentArrayOf(0, 2)->jobId, "11");
    EXPECT_EQ(record.SegmentArrayOf(1, 0), nullptr);
    cluster::TaskStates states = {{"11", {{1, {"CANCELLED", ""}}, {2, {"COMPLETED", ""}}}},
                                  {"12", {{1, {"RUNNING", "n"}}}}};
    // Row 0's segment 1 is read from array 12 (RUNNING), not from 11 (CANCELLED).
    auto segments = cluster::SegmentTaskStates(record, states);
    EXPECT_EQ(segments[0][1].state, "RUNNING");
    EXPECT_EQ(segments[0][2].state, "COMPLETED");
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(cluster::WriteJobRecord(dir.Path().string(), record, &error)) << error;
    auto back = cluster::ReadJobRecord(dir.Path().string(), &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->segmentArrays.size(), 2u);
    EXPECT_EQ(back->segmentArrays[1].jobId, "12");
    EXPECT_EQ(back->segmentArrays[0].tasks, (std::vector<int>{0, 1, 2}));
}

TEST(SlurmCommands, ABatchLargerThanMaxArraySizeIsSplitIntoArraysThatFit) {
    // Reads the number after "MaxArraySize =", however the line is spaced; text without that line
    // gives nothing.
    EXPECT_EQ(cluster::ParseMaxArraySize("MaxArraySize            = 1001\nMaxJobCount = 10000\n"),
              1001);
    EXPECT_FALSE(cluster::ParseMaxArraySize("MaxJobCount = 10000\n"));
    std::vector<int> rows(2500);
    for (int r = 0; r < 2500; ++r) rows[r] = r;
    // 2500 rows with a limit of 1001 task ids: the parts start at rows 0, 1001 and 2002, so row
    // 2499 is task 497 of the third. Each task id, row - firstRow, stays below 1001.
    auto parts = cluster::SplitIntoArrays(rows, 1001);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1].firstRow, 1001);
    EXPECT_EQ(parts[1].rows.front(), 1001);
    EXPECT_EQ(parts[2].rows.back(), 2499);
    for (const auto& part : parts) EXPECT_LT(part.rows.back() - part.firstRow, 1001);
    // A resume gives a few rows here and there: each keeps its array of the first submission.
    parts = cluster::SplitIntoArrays({3, 1500, 1600}, 1001);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].rows, std::vector<int>{3});
    EXPECT_EQ(parts[1].firstRow, 1001);
}

TEST(JobStatus, RowsEndAsTheirResultsOrSlurmSay) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "results");
    cluster::BatchManifest manifest;
    // Twelve rows. Results are written for rows 0, 1, 2, 6, 7, 8, 9 and 10 only; row 5 has neither
    // a result nor a Slurm state.
    for (int i = 0; i < 12; ++i)
        manifest.rows.push_back({Task("/in", std::to_string(i) + ".mp4"), {}});
    // Writes the result for row index with a node name. A result that has not ended also lists a
    // staging file, as a task cut off mid-write would leave one.
    auto write = [&](int index, const char* status, bool ended, const std::string& reason = {}) {
        cluster::RowResult result;
        result.index = index;
        result.task = manifest.rows[index].task;
        result.task.cells[core::kStatus] = status;
        result.ended = ended;
        result.reason = reason;
        result.node = "node" + std::to_string(index);
        if (!ended) result.staging = {"/out/." + std::to_string(index) + ".part-7-1.mp4"};
        std::string error;
        ASSERT_TRUE(cluster::WriteRowResult(dir.Path().string(), result, &error)) << error;
    };
    write(0, "完成", true);
    write(1, "数据无效", true, "Invalid data found when processing input");
    write(2, "准备就绪...", false);                // started, then killed by its time limit
    write(6, "已停止", true, "stopped");           // heard the time limit's SIGTERM
    write(7, "准备就绪...", false);                // its node went away
    write(8, "失败", true, "an earlier attempt");  // requeued: Slurm runs it again
    write(9, "完成", true);                        // finished just before its time ran out
    write(10, "准备就绪...", false);               // killed for its memory
    using State = cluster::TaskState;
    std::map<int, State> states = {
        {0, {"COMPLETED", "n"}},      {1, {"FAILED", "n"}},    {2, {"TIMEOUT", "n"}},
        {3, {"RUNNING", "n"}},        {4, {"PENDING", ""}},    {6, {"TIMEOUT", "n"}},
        {7, {"NODE_FAIL", ""}},       {8, {"PENDING", ""}},    {9, {"TIMEOUT", "n"}},
        {10, {"OUT_OF_MEMORY", "n"}}, {11, {"COMPLETED", "n"}}};
    // The fourth argument is false: no cancel was asked for.
    auto status = cluster::ReadJobStatus(dir.Path().string(), manifest, states, false);
    auto statusOf = [&](int i) { return status.rows[i].cells[core::kStatus]; };
    auto noteOf = [&](int i) { return status.rows[i].note; };
    struct Expected {
        int row;
        std::string status;
        std::string noteHas;
    };
    // Rows 0, 1 and 9 keep what their results say, even under TIMEOUT, while row 6's 已停止 gives way
    // to Slurm's TIMEOUT. Row 8's PENDING outweighs an earlier attempt's result, row 7's note
    // takes node7 from its result, and row 11, COMPLETED with no result, fails.
    const Expected expected[] = {
        {0, "完成", ""},
        {1, "数据无效", "Invalid data"},  // the reason from the row's result file
        {2, "失败", "超时 (Slurm: TIMEOUT)"},
        {3, "", ""},
        {4, "", ""},
        {5, "失败", "unknown to Slurm"},  // Slurm no longer knows it and nobody cancelled
        {6, "失败", "超时 (Slurm: TIMEOUT)"},
        {7, "失败", "节点故障：node7 (Slurm: NODE_FAIL)"},
        {8, "", ""},  // an active state wins over an earlier attempt's result
        {9, "完成", ""},
        {10, "失败", "内存不足 (Slurm: OUT_OF_MEMORY)"},
        {11, "失败", "ended without a result (Slurm: COMPLETED)"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(statusOf(e.row), e.status) << "row " << e.row;
        EXPECT_NE(noteOf(e.row).find(e.noteHas), std::string::npos)
            << "row " << e.row << ": " << noteOf(e.row);
    }
    // Ended rows: 0, 1, 2, 5, 6, 7, 9, 10 and 11, which makes nine; rows 3, 4 and 8 are still
    // active.
    EXPECT_EQ(status.ended, 9);
    // The hidden files of the tasks Slurm killed are left to the status to remove.
    EXPECT_EQ(status.leftovers,
              (std::vector<std::string>{"/out/.2.part-7-1.mp4", "/out/.7.part-7-1.mp4",
                                        "/out/.10.part-7-1.mp4"}));
    // Running is row 3; pending are rows 4 and 8. The leftovers are the staging files of rows 2, 7
    // and 10, whose results had not ended.
    EXPECT_EQ(status.running, 1);
    EXPECT_EQ(status.pending, 2);
    EXPECT_FALSE(status.AllEnded());

    // Read with the fourth argument true, after a cancel. Row 3 is CANCELLED, and row 4, missing
    // from Slurm's answer, is read as stopped rather than failed as row 5 was without a cancel.
    states = {{3, {"CANCELLED", ""}}, {8, {"COMPLETED", "n"}}};
    write(8, "完成", true);
    status = cluster::ReadJobStatus(dir.Path().string(), manifest, states, true);
    EXPECT_EQ(statusOf(3), "已停止");
    EXPECT_NE(noteOf(3).find("CANCELLED"), std::string::npos);
    EXPECT_EQ(statusOf(4), "已停止");  // forgotten after the cancel
    EXPECT_EQ(statusOf(8), "完成");
    EXPECT_TRUE(status.AllEnded());

    // Slurm did not answer: nothing is concluded about the rows that have not said they ended.
    status = cluster::ReadJobStatus(dir.Path().string(), manifest, std::nullopt, false);
    // With no Slurm answer, only results that say they ended count: rows 0, 1, 6, 8 and 9, which
    // makes five.
    EXPECT_EQ(status.ended, 5);
    EXPECT_FALSE(status.AllEnded());
    // Nor is the batch over when every row has said it ended: Slurm may be running a row again
    // (a requeue under a busy controller that did not answer in time).
    for (int row = 0; row < static_cast<int>(manifest.rows.size()); ++row) write(row, "完成", true);
    status = cluster::ReadJobStatus(dir.Path().string(), manifest, std::nullopt, false);
    EXPECT_EQ(statusOf(0), "完成");
    EXPECT_FALSE(status.AllEnded());
    // With Slurm's answer and every result ended, the batch is over.
    status = cluster::ReadJobStatus(dir.Path().string(), manifest, states, false);
    EXPECT_TRUE(status.AllEnded());
}

TEST(JobStatus, ARowIsReadFromTheArrayThatRunsItNow) {
    cluster::JobRecord record;
    // Row 1 is in both arrays, and the later array, 11, is the one read, so RUNNING outweighs 10's
    // TIMEOUT. Row 2 has no state in either array and is left out.
    record.arrays = {{"10", 0, {0, 1, 2}}, {"11", 0, {1}}};
    cluster::TaskStates states = {{"10", {{0, {"COMPLETED", ""}}, {1, {"TIMEOUT", ""}}}},
                                  {"11", {{1, {"RUNNING", "n"}}}}};
    auto rows = cluster::RowStates(record, states);
    EXPECT_EQ(rows[0].state, "COMPLETED");
    EXPECT_EQ(rows[1].state, "RUNNING");
    EXPECT_EQ(rows.count(2), 0u);
    // Arrays past the first: task T runs row firstRow + T.
    record.arrays = {{"20", 1001, {1001, 1003}}};
    // Task 2 of array 20 is row 1001 + 2 = 1003.
    states = {{"20", {{2, {"PENDING", ""}}}}};
    rows = cluster::RowStates(record, states);
    EXPECT_EQ(rows[1003].state, "PENDING");

    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(cluster::WriteJobRecord(dir.Path().string(), record, &error)) << error;
    auto back = cluster::ReadJobRecord(dir.Path().string(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->arrays[0].firstRow, 1001);
    EXPECT_EQ(back->arrays[0].rows, (std::vector<int>{1001, 1003}));
    // A broken record names its file.
    std::ofstream(dir / "slurm-job.json") << "{\"arrays\":[{\"jobId\":";
    EXPECT_FALSE(cluster::ReadJobRecord(dir.Path().string(), &error));
    EXPECT_NE(error.find("slurm-job.json"), std::string::npos) << error;
}

// The chain on a node starts where a local chain starts: recipe 1 from the source, any other
// first recipe from a result an earlier batch left at the row's output, else from the source.
TEST(StepPlan, EffectChainGoesOnFromAnEarlierResultAsALocalChainDoes) {
    test::TempDir dir;
    // The row's output: x.mp4 with _ok, under 短视频; it is created before planning so the planner
    // can find what stands there.
    const std::string ok = dir / "短视频/x_ok.mp4";
    std::filesystem::create_directories(dir / "短视频");
    struct Case {
        std::vector<int> recipes;
        std::string earlier;  // what stands at the output before the batch
        bool readsEarlier;
    };
    const Case cases[] = {
        {{2, 3}, "an earlier result", true},
        {{2, 3}, "", false},  // an empty file is no result
        {{1, 2}, "an earlier result", false},
        {{6}, "an earlier result", true},
    };
    for (const auto& c : cases) {
        // An empty text leaves an empty file at the output.
        std::ofstream(ok) << c.earlier;
        test::NoticeRecorder notices;
        core::ProcessingContext context(notices, notices);
        context.controls.Set(operations::kOutputRootControl, dir.Path().string());
        for (const auto& recipe : operations::EffectRecipes()) {
            context.controls.SetChecked(
                recipe.checkBox, std::count(c.recipes.begin(), c.recipes.end(), recipe.number) > 0);
        }
        cluster::PlanSettings settings;
        settings.context = &context;
        auto steps = cluster::PlanRowSteps("effects", settings, 0, Task("/in", "x.mp4"));
        ASSERT_TRUE(steps);
        // One step per checked recipe.
        ASSERT_EQ(steps->size(), c.recipes.size());
        const auto& first = steps->front().argv;
        const std::string in = c.readsEarlier ? ok : "/in/x.mp4";
        // The first step must read the earlier result or the source, whichever the case names.
        EXPECT_NE(std::find(first.begin(), first.end(), in), first.end())
            << c.recipes.front() << " with \"" << c.earlier << "\" reads " << in;
        EXPECT_EQ(steps->back().output, ok);
    }
}

TEST(RowSteps, AResultIsRenamedOnlyWhenItsStepSucceeded) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    ASSERT_TRUE(test::MakeClip(dir / "in.mp4", 1));
    // A file that is not video gives 数据无效, and a path that does not exist gives 地址错误.
    std::ofstream(dir / "bad.mp4") << "not a video at all";
    struct Case {
        std::string input;
        std::string status;
        bool output;
    };
    const Case cases[] = {{dir / "in.mp4", "完成", true},
                          {dir / "bad.mp4", "数据无效", false},
                          {dir / "missing.mp4", "地址错误", false}};
    for (const auto& c : cases) {
        test::NoticeRecorder notices;
        core::ProcessingContext context(notices, notices);
        // The context's list holds the row whose status RunPlannedSteps writes, at index 0.
        context.list.ReplaceAll({Task(dir.Path().string(), "x.mp4")});
        const std::string out = dir / "out.mkv";
        std::filesystem::remove(out);
        std::vector<cluster::ManifestStep> steps = {
            Step({cluster::kToolPlaceholder, "-y", "-i", c.input, "-c", "copy", out}, out, 6)};
        std::atomic<bool> stop{false};
        std::string reason = cluster::RunPlannedSteps(context, steps, test::Ffmpeg(), stop);
        EXPECT_EQ(context.list.Cell(0, core::kStatus), c.status) << c.input;
        EXPECT_EQ(std::filesystem::exists(out), c.output) << c.input;
        // In these cases the returned text is empty exactly when the step succeeded and out
        // exists.
        EXPECT_EQ(reason.empty(), c.output) << reason;
        // No hidden file may remain in the folder after any case, whether the step succeeded or
        // failed.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        }
    }
}

// A node's commit replaces only the file the batch's plan found at the row's output: one that
// another program put there after planning stays, and the result takes a free name and says so.
TEST(RowSteps, AResultReplacesOnlyWhatThePlanFoundAtItsName) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    ASSERT_TRUE(test::MakeClip(dir / "in.mp4", 1));
    const std::string out = dir / "out.mkv";
    const std::string second = dir / "out (2).mkv";
    const std::string middle = dir / ".out.step1.mkv";
    const std::string tool = cluster::kToolPlaceholder;
    struct Case {
        const char* what;
        bool planned;
        bool earlierPlanned;  // the plan found the file that stands there now
        bool chainFails;      // a second step fails: the first one's result is the row's
        bool kept;            // that file is still there after the row
    };
    const Case cases[] = {
        {"a file that appeared after planning", true, false, false, true},
        {"the earlier result the plan found", true, true, false, false},
        {"a manifest without a plan", false, false, false, false},
        {"a failed chain, and a file that appeared after planning", true, false, true, true},
        {"a failed chain, and the earlier result the plan found", true, true, true, false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(second);
        // 24 bytes, the size checked below to tell whether this file still stands.
        std::ofstream(out) << "another program's result";
        std::vector<cluster::ManifestStep> steps;
        if (c.chainFails) {
            steps.push_back(
                Step({tool, "-y", "-i", dir / "in.mp4", "-c", "copy", middle}, middle, 6, true));
            steps.push_back(Step({tool, "-y", "-i", middle, "-vf", "no_such_filter", out}, out, 6));
        } else {
            steps.push_back(Step({tool, "-y", "-i", dir / "in.mp4", "-c", "copy", out}, out, 6));
        }
        steps.back().planned = c.planned;
        // replaceable is the id of the file now at out, as a plan that found it would record.
        // Without it, a planned step treats that file as one that appeared after planning.
        if (c.earlierPlanned) steps.back().replaceable = core::LookUpFileId(out);
        test::NoticeRecorder notices;
        core::ProcessingContext context(notices, notices);
        context.list.ReplaceAll({Task(dir.Path().string(), "in.mp4")});
        std::atomic<bool> stop{false};
        const std::string said = cluster::RunPlannedSteps(context, steps, test::Ffmpeg(), stop);
        EXPECT_EQ(context.list.Cell(0, core::kStatus), c.chainFails ? "失败" : "完成") << c.what;
        // The earlier file survives only in the kept cases, and then the result sits at "out
        // (2).mkv".
        EXPECT_EQ(std::filesystem::file_size(out) == 24, c.kept) << c.what;
        EXPECT_EQ(std::filesystem::exists(second), c.kept) << c.what;
        const std::string where = c.kept ? second : out;
        // A successful row that moved its result reports 改为 out (2).mkv. A failed chain reports
        // where the first step's result was kept, out or out (2). The remaining cases report
        // neither.
        const std::string says = c.chainFails ? "kept as " + where : "改为 out (2).mkv";
        EXPECT_EQ(said.find(says) != std::string::npos, c.chainFails || c.kept)
            << c.what << ": " << said;
        // The intermediate file never remains, whether the chain succeeds or fails.
        EXPECT_FALSE(std::filesystem::exists(middle)) << c.what;
    }
}

TEST(RowSteps, AChainThatFailsKeepsTheWorkBeforeTheFailedStep) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    ASSERT_TRUE(test::MakeClip(dir / "in.mp4", 1));
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    context.list.ReplaceAll({Task(dir.Path().string(), "in.mp4")});
    const std::string middle = dir / ".in_ok.step1.mkv";
    const std::string out = dir / "in_ok.mkv";
    const std::string tool = cluster::kToolPlaceholder;
    // Step one stream-copies into a hidden intermediate, and step two names a filter that does not
    // exist, so it fails.
    std::vector<cluster::ManifestStep> steps = {
        Step({tool, "-y", "-i", dir / "in.mp4", "-c", "copy", middle}, middle, 6, true),
        Step({tool, "-y", "-i", middle, "-vf", "no_such_filter", out}, out, 6)};
    std::atomic<bool> stop{false};
    std::string reason = cluster::RunPlannedSteps(context, steps, test::Ffmpeg(), stop);
    EXPECT_EQ(context.list.Cell(0, core::kStatus), "失败");
    // The reason says only the first step's work was kept. out holds it, a copy of the one-second
    // clip, and middle is gone.
    EXPECT_NE(reason.find("first 1 steps"), std::string::npos) << reason;
    EXPECT_NEAR(test::Probe(out).duration, 1.0, 0.2);
    EXPECT_FALSE(std::filesystem::exists(middle));
}

// A failed step of an effect chain is passed over on a node as in a local chain: the steps after
// it read the last good result (or, before any, the source), and the row ends failed, naming it.
TEST(RowSteps, AFailedEffectStepIsPassedOverAsInALocalChain) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    struct Case {
        std::vector<int> recipes;
        int width, height;  // of the result; 0: none
        std::vector<const char*> said;
    };
    // Recipe 6 turns the 160x120 picture on its side, 15 stacks three copies; 27 fails.
    const Case cases[] = {
        {{6, 27, 15},
         120,
         480,
         {"第 27 项「添加网格线」没有完成", "结果只带有第 6 项", "、第 15 项"}},
        {{6, 15, 27},
         120,
         480,
         {"第 27 项「添加网格线」没有完成", "、第 15 项「横屏变竖屏三分视频」"}},
        {{27, 15}, 160, 360, {"第 27 项", "结果只带有第 15 项"}},
        {{27}, 0, 0, {"第 27 项", "没有一步完成"}},
    };
    // Worked sizes for the cases above: turning 160x120 gives 120x160, and stacking three copies
    // of that gives 120x480. Stacking the untouched 160x120 gives 160x360, and with no step done
    // there is no file.
    for (const auto& c : cases) {
        test::TempDir dir;
        ASSERT_TRUE(test::MakeClip(dir / "x.mp4", 1, 160, 120, false));
        test::NoticeRecorder notices;
        core::ProcessingContext context(notices, notices);
        context.controls.Set(operations::kOutputRootControl, dir.Path().string());
        // Every effect setting takes its default, and then kGridX gets "abc", which is not a
        // number.
        for (const auto& s : operations::kEffectSettings) {
            context.controls.Set(s.control, s.defaultText);
        }
        context.controls.Set(operations::kGridX.control, "abc");
        for (const auto& recipe : operations::EffectRecipes()) {
            context.controls.SetChecked(
                recipe.checkBox, std::count(c.recipes.begin(), c.recipes.end(), recipe.number) > 0);
        }
        cluster::PlanSettings settings;
        settings.context = &context;
        const auto task = Task(dir.Path().string(), "x.mp4");
        auto steps = cluster::PlanRowSteps("effects", settings, 0, task);
        ASSERT_TRUE(steps);
        // Through the manifest, as a node reads it.
        cluster::BatchManifest manifest{"effects", {}, {{task, *steps}}};
        std::string error;
        auto text = cluster::ManifestJson(manifest, &error);
        ASSERT_TRUE(text) << error;
        auto back = cluster::ParseManifest(*text, &error);
        ASSERT_TRUE(back) << error;
        // 短视频 is made before the run, since the steps write into it.
        std::filesystem::create_directories(dir / "短视频");
        context.list.ReplaceAll({task});
        std::atomic<bool> stop{false};
        const std::string reason =
            cluster::RunPlannedSteps(context, back->rows[0].steps, test::Ffmpeg(), stop);
        // The first recipe's number labels each failure message.
        const std::string first = std::to_string(c.recipes.front());
        EXPECT_EQ(context.list.Cell(0, core::kStatus), "失败") << first;
        for (const char* part : c.said) {
            EXPECT_NE(reason.find(part), std::string::npos) << first << ": " << reason;
        }
        const std::string ok = dir / "短视频/x_ok.mp4";
        const auto probe = test::Probe(ok);
        EXPECT_EQ(probe.width, c.width) << first;
        EXPECT_EQ(probe.height, c.height) << first;
        // When no step succeeded, 短视频 must be empty; otherwise it must hold only x_ok.mp4.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "短视频")) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names,
                  c.width ? std::vector<std::string>{"x_ok.mp4"} : std::vector<std::string>{})
            << first;
    }
}

// A row run again after its first run failed on a broken input (slurm-resume, once the input is
// mended) shows the size of the input it ran on, not the size the batch was submitted with.
TEST(RunRow, ARowShowsTheSizeOfTheInputItRanOn) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    const std::string input = dir / "a.mp4";
    const std::string output = dir / "a.mkv";
    ASSERT_TRUE(test::MakeClip(input, 1, 64, 48, false));
    cluster::BatchManifest manifest;
    manifest.operation = "convert";
    // Submitted while the input was empty.
    cluster::ManifestRow row{Task(dir.Path().string(), "a.mp4"), {}};
    // The size cell says 0 bytes, as if the batch had been submitted while the input was empty.
    row.task.cells[core::kFileSize] = core::FileSizeText(0);
    row.steps.push_back(Step({"ffmpeg", "-i", input, output}, output, 3));
    manifest.rows.push_back(row);
    std::string error;
    const auto text = cluster::ManifestJson(manifest, &error);
    ASSERT_TRUE(text) << error;
    const std::string job = dir / "job";
    // A job folder with its results folder, and the manifest written under it by
    // WriteFileAtomically.
    std::filesystem::create_directories(cluster::JobFile(job, cluster::job_files::kResults));
    ASSERT_TRUE(cluster::WriteFileAtomically(job + "/manifest.json", *text, &error)) << error;

    // VANTARO_FFMPEG is set to the test's ffmpeg while this scope lasts, covering the run-row
    // process below.
    test::ScopedEnvironment tool("VANTARO_FFMPEG", test::Ffmpeg());
    // run-row takes the manifest path and the row index, 0.
    const auto run = test::RunProgram({test::Cli(), "run-row", job + "/manifest.json", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto result = cluster::ReadRowResult(job, 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->task.cells[core::kStatus], "完成");
    // The result's size cell is the input's real size, not the 0 the manifest carried.
    EXPECT_EQ(result->task.cells[core::kFileSize],
              core::FileSizeText(std::filesystem::file_size(input)));
}

}  // namespace vantaro
