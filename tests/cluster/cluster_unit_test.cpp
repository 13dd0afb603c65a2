#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cluster/batch_manifest.h"
#include "cluster/job_folder.h"
#include "cluster/job_status.h"
#include "cluster/row_steps.h"
#include "cluster/slurm_commands.h"
#include "cluster/step_plan.h"
#include "core/control_values.h"
#include "core/processing_context.h"
#include "operations/conversion.h"
#include "operations/effect_recipes.h"
#include "test_support.h"

namespace vantaro {

namespace {

core::ProcessingTask Task(const std::string& folder, const std::string& name) {
    core::ProcessingTask task;
    task.cells = {"1", folder + "/" + name, name, "", "", "", "0.5 MB", ""};
    return task;
}

}  // namespace

TEST(BatchManifest, HostileNamesAndEveryCellSurviveTheRoundTrip) {
    const std::string names[] = {"it's.mp4", "say \"hi\".mp4", "$(touch pwned).mp4",
                                 "-rf.mp4",  "a\tb\\c.mp4",    "新建 视频.mp4"};
    cluster::BatchManifest manifest;
    manifest.operation = "convert";
    manifest.options = {{"编辑框_下载路径", "/out/$(x)"}};
    for (const auto& name : names) {
        cluster::ManifestRow row{Task("/in/x y", name), {}};
        row.steps.push_back(
            {{"ffmpeg", "-i", "/in/x y/" + name, "/out/" + name}, "/out/" + name, 3, false});
        manifest.rows.push_back(row);
    }
    std::string error;
    auto text = cluster::ManifestJson(manifest, &error);
    ASSERT_TRUE(text) << error;
    auto back = cluster::ParseManifest(*text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->operation, "convert");
    EXPECT_EQ(back->options, manifest.options);
    ASSERT_EQ(back->rows.size(), manifest.rows.size());
    for (std::size_t i = 0; i < manifest.rows.size(); ++i) {
        EXPECT_EQ(back->rows[i].task.cells, manifest.rows[i].task.cells);
        EXPECT_EQ(back->rows[i].steps[0].argv, manifest.rows[i].steps[0].argv);
        EXPECT_EQ(back->rows[i].steps[0].output, manifest.rows[i].steps[0].output);
    }
}

TEST(BatchManifest, RefusesWhatItCannotCarryOrRead) {
    cluster::BatchManifest manifest;
    manifest.operation = "convert";
    manifest.rows.push_back({Task("/in", std::string("bad\xff.mp4")), {}});
    std::string error;
    EXPECT_FALSE(cluster::ManifestJson(manifest, &error));
    EXPECT_NE(error.find("UTF-8"), std::string::npos);
    for (const char* text :
         {"", "{}", "[1]", R"({"version":1,"operation":"convert"})",
          R"({"version":1,"operation":"c","options":{},"rows":[{"cells":{},)"
          R"("steps":[{"argv":["ffmpeg"],"output":"/o","outputArgument":4}]}]})"}) {
        EXPECT_FALSE(cluster::ParseManifest(text, &error)) << text;
    }
}

TEST(StepPlan, EffectChainReadsEachStepsResultAndEndsInTheFinalName) {
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    core::ControlValues& controls = context.controls;
    controls.Set(operations::kOutputRootControl, "/out");
    for (const auto& recipe : operations::EffectRecipes()) {
        controls.SetChecked(recipe.checkBox,
                            recipe.number == 1 || recipe.number == 6 || recipe.number == 16);
    }
    cluster::PlanSettings settings;
    settings.context = &context;
    auto planned = cluster::PlanRowSteps("effects", settings, Task("/in", "-clip.mp4"));
    ASSERT_TRUE(planned);
    const auto& steps = *planned;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].argv[0], cluster::kToolPlaceholder);
    EXPECT_EQ(steps.back().output, "/out/短视频/-clip_ok.mp4");
    EXPECT_FALSE(steps.back().intermediate);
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
    struct Case {
        const char* output;
        std::map<int, std::string> states;
    };
    const Case cases[] = {
        {"0|COMPLETED\n1|RUNNING\n2|PENDING\n", {{0, "COMPLETED"}, {1, "RUNNING"}, {2, "PENDING"}}},
        {"12_0|COMPLETED\n12_0.batch|COMPLETED\n12_1|CANCELLED by 0\n12_[2-4%2]|PENDING\n",
         {{0, "COMPLETED"}, {1, "CANCELLED"}, {2, "PENDING"}, {3, "PENDING"}, {4, "PENDING"}}},
        {"12_[5,7]|PENDING\n", {{5, "PENDING"}, {7, "PENDING"}}},
        {"squeue: error: Invalid job id specified\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(cluster::ParseTaskStates(c.output), c.states) << c.output;
}

TEST(SlurmCommands, SbatchArgumentsKeepEveryPathOneArgument) {
    cluster::ArraySubmission s;
    s.jobName = "vantaro-convert";
    s.jobFolder = "/jobs/50% $(x)";
    s.taskScript = "/jobs/50% $(x)/run-task.sh";
    s.scriptArguments = {"/opt/vantaro-cli", "run-row", "/jobs/50% $(x)/manifest.json"};
    s.tasks = 6;
    s.maxParallel = 3;
    s.partition = "gpu";
    s.extraArguments = {"--time=10", "--mem=1G"};
    const std::vector<std::string> expected = {"sbatch",
                                               "--parsable",
                                               "--job-name=vantaro-convert",
                                               "--array=0-5%3",
                                               "--chdir=/jobs/50% $(x)",
                                               "--output=/jobs/50%% $(x)/logs/task-%a.log",
                                               "--partition=gpu",
                                               "--time=10",
                                               "--mem=1G",
                                               "/jobs/50% $(x)/run-task.sh",
                                               "/opt/vantaro-cli",
                                               "run-row",
                                               "/jobs/50% $(x)/manifest.json"};
    EXPECT_EQ(cluster::SbatchArguments(s), expected);
    s.maxParallel = 0;
    EXPECT_EQ(cluster::SbatchArguments(s)[3], "--array=0-5");
    EXPECT_EQ(cluster::ParsableJobId("42\n"), "42");
    EXPECT_EQ(cluster::ParsableJobId("sbatch: warning: x\n43;cluster\n"), "43");
    EXPECT_FALSE(cluster::ParsableJobId("sbatch: error: Batch job submission failed\n"));
}

TEST(JobStatus, RowsEndAsTheirResultsOrSlurmSay) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "results");
    cluster::BatchManifest manifest;
    for (int i = 0; i < 6; ++i)
        manifest.rows.push_back({Task("/in", std::to_string(i) + ".mp4"), {}});
    auto write = [&](int index, const char* status, bool ended) {
        cluster::RowResult result;
        result.index = index;
        result.task = manifest.rows[index].task;
        result.task.cells[core::kStatus] = status;
        result.ended = ended;
        std::string error;
        ASSERT_TRUE(cluster::WriteRowResult(dir.Path().string(), result, &error)) << error;
    };
    write(0, "完成", true);
    write(1, "数据无效", true);
    write(2, "准备就绪...", false);  // started, then killed
    std::map<int, std::string> states = {
        {0, "COMPLETED"}, {1, "FAILED"}, {2, "TIMEOUT"}, {3, "RUNNING"}, {4, "PENDING"}};
    auto status = cluster::ReadJobStatus(dir.Path().string(), manifest, states, false);
    auto statusOf = [&](int i) { return status.rows[i].cells[core::kStatus]; };
    EXPECT_EQ(statusOf(0), "完成");
    EXPECT_EQ(statusOf(1), "数据无效");
    EXPECT_EQ(statusOf(2), "失败");
    EXPECT_EQ(statusOf(3), "");
    EXPECT_EQ(statusOf(5), "失败");  // Slurm no longer knows it and nobody cancelled
    EXPECT_EQ(status.ended, 4);
    EXPECT_EQ(status.running, 1);
    EXPECT_EQ(status.pending, 1);
    EXPECT_FALSE(status.AllEnded());
    ASSERT_EQ(status.logLines.size(), 2u);
    EXPECT_NE(status.logLines[0].find("TIMEOUT"), std::string::npos);

    states = {{3, "CANCELLED"}};
    status = cluster::ReadJobStatus(dir.Path().string(), manifest, states, true);
    EXPECT_EQ(statusOf(3), "已停止");
    EXPECT_EQ(statusOf(4), "已停止");  // forgotten after the cancel
    EXPECT_TRUE(status.AllEnded());

    // Slurm did not answer: nothing is concluded about the rows without a result.
    status = cluster::ReadJobStatus(dir.Path().string(), manifest, std::nullopt, false);
    EXPECT_EQ(status.ended, 2);
    EXPECT_FALSE(status.AllEnded());
}

TEST(RowSteps, AResultIsRenamedOnlyWhenItsStepSucceeded) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    ASSERT_TRUE(test::MakeClip(dir / "in.mp4", 1));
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
        context.list.ReplaceAll({Task(dir.Path().string(), "x.mp4")});
        const std::string out = dir / "out.mkv";
        std::filesystem::remove(out);
        std::vector<cluster::ManifestStep> steps = {
            {{cluster::kToolPlaceholder, "-y", "-i", c.input, "-c", "copy", out}, out, 6, false}};
        std::atomic<bool> stop{false};
        std::string reason = cluster::RunPlannedSteps(context, steps, test::Ffmpeg(), stop);
        EXPECT_EQ(context.list.Cell(0, core::kStatus), c.status) << c.input;
        EXPECT_EQ(std::filesystem::exists(out), c.output) << c.input;
        EXPECT_EQ(reason.empty(), c.output) << reason;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos)
                << entry.path();
        }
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
    std::vector<cluster::ManifestStep> steps = {
        {{tool, "-y", "-i", dir / "in.mp4", "-c", "copy", middle}, middle, 6, true},
        {{tool, "-y", "-i", middle, "-vf", "no_such_filter", out}, out, 6, false}};
    std::atomic<bool> stop{false};
    std::string reason = cluster::RunPlannedSteps(context, steps, test::Ffmpeg(), stop);
    EXPECT_EQ(context.list.Cell(0, core::kStatus), "失败");
    EXPECT_NE(reason.find("first 1 steps"), std::string::npos) << reason;
    EXPECT_NEAR(test::Probe(out).duration, 1.0, 0.2);
    EXPECT_FALSE(std::filesystem::exists(middle));
}

}  // namespace vantaro
