#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "cluster/job_folder.h"
#include "test_support.h"

namespace vantaro {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every wait on Slurm is bounded, so a broken cluster fails a test instead of hanging it.
constexpr const char* kWaitLimit = "180";

std::string SlurmMissing() {
    if (test::Ffmpeg().empty()) return "ffmpeg is not installed";
    if (!std::getenv("SLURM_CONF")) {
        return "no Slurm for the tests (scripts/with-test-services starts one where slurm-wlm "
               "and munge are installed)";
    }
    auto info = test::RunProgram({"sinfo", "--noheader"});
    if (info.exitCode != 0) return "Slurm does not answer: " + info.output;
    return {};
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A batch on the test cluster: clips in a folder, the output root and the job folder, and the
// job cancelled at the end whatever happened.
class ClusterBatch {
  public:
    ClusterBatch() {
        fs::create_directories(dir.Path() / "in");
        fs::create_directories(dir.Path() / "out");
    }
    ~ClusterBatch() {
        if (submitted) test::RunProgram({test::Cli(), "slurm-cancel", JobDir()});
    }
    // Blanks, a quote and sbatch's own pattern character: the folder must reach Slurm, the
    // nodes and the printed hint unchanged.
    std::string JobDir() const { return dir / "job 50% 'q'"; }
    std::string In(const std::string& name) const { return (dir.Path() / "in" / name).string(); }
    std::string Out(const std::string& name) const {
        return (dir.Path() / "out" / "已转码" / name).string();
    }
    // Submits a conversion of the input folder (or of the given paths); true when Slurm took it.
    bool Submit(const std::string& maxParallel, std::vector<std::string> paths = {},
                const std::vector<std::string>& extra = {}) {
        if (paths.empty()) paths.push_back(dir / "in");
        std::vector<std::string> argv = {test::Cli(), "convert",   "--slurm", "--max-parallel",
                                         maxParallel, "--job-dir", JobDir(),  "--out",
                                         dir / "out", "--format",  "mkv",     "--json"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.insert(argv.end(), paths.begin(), paths.end());
        // Standard error to a file of its own: the hint is there, the JSON on standard output.
        const std::string said = dir / "submit-stderr.txt";
        argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$@\" 2>\"$0\"", said});
        auto result = test::RunProgramStdout(argv);
        EXPECT_EQ(result.exitCode, 0) << result.output << Contents(said);
        if (result.exitCode != 0) return false;
        json answer = json::parse(result.output);
        EXPECT_EQ(answer.at("jobDir"), JobDir());
        // The hint, read by the shell, names the job folder as one word.
        const std::string stderrText = Contents(said);
        const std::string lead = "follow them with: ";
        auto at = stderrText.find(lead);
        EXPECT_NE(at, std::string::npos) << stderrText;
        if (at != std::string::npos) {
            std::string hint = stderrText.substr(at + lead.size());
            hint = hint.substr(0, hint.find('\n'));
            auto word =
                test::RunProgramStdout({"/bin/sh", "-c", "set -- " + hint + "; printf %s \"$3\""});
            EXPECT_EQ(word.output, JobDir()) << hint;
        }
        submitted = true;
        return true;
    }
    // slurm-status --wait --json: its exit code and the rows by file name.
    int WaitForRows(std::map<std::string, std::string>* statusByName) {
        auto result = test::RunProgramStdout({"timeout", kWaitLimit, test::Cli(), "slurm-status",
                                              JobDir(), "--wait", "--poll-max", "1", "--json"});
        EXPECT_NE(result.exitCode, 124) << "slurm-status --wait did not end in time";
        json rows = json::parse(result.output).at("rows");
        for (const auto& row : rows) {
            (*statusByName)[row.at("文件名称").get<std::string>()] = row.at("状态");
        }
        return result.exitCode;
    }
    std::vector<std::string> OutputFolderEntries() const {
        return FolderEntries(dir.Path() / "out" / "已转码");
    }
    static std::vector<std::string> FolderEntries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    bool submitted = false;
};

}  // namespace

// The job id of the batch's (first) array.
std::string JobId(const ClusterBatch& batch) {
    json record = json::parse(std::ifstream(batch.JobDir() + "/slurm-job.json"));
    return record.at("arrays")[0].at("jobId");
}

std::map<std::string, std::string> StatusNow(const ClusterBatch& batch, int* exitCode) {
    auto result = test::RunProgramStdout(
        {"timeout", kWaitLimit, test::Cli(), "slurm-status", batch.JobDir(), "--json"});
    *exitCode = result.exitCode;
    std::map<std::string, std::string> status;
    const json answer = json::parse(result.output);
    for (const auto& row : answer.at("rows")) {
        status[row.at("文件名称").get<std::string>()] = row.at("状态").get<std::string>();
    }
    return status;
}

TEST(ClusterBatch, SixClipsWithHostileNamesRunAsAnArrayAndComeBackDone) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ClusterBatch batch;
    const std::vector<std::string> stems = {"plain",          "it's",     "say \"hi\"",
                                            "$(touch pwned)", "-leading", "two  spaces"};
    for (const auto& stem : stems) ASSERT_TRUE(test::MakeClip(batch.In(stem + ".mp4"), 1));
    ASSERT_TRUE(batch.Submit("3"));

    // The names reach the manifest unchanged, each path one argument of its step.
    json manifest = json::parse(std::ifstream(batch.JobDir() + "/manifest.json"));
    std::set<std::string> inputs;
    for (const auto& row : manifest.at("rows")) {
        for (const auto& arg : row.at("steps")[0].at("argv")) inputs.insert(arg);
    }
    for (const auto& stem : stems) EXPECT_TRUE(inputs.count(batch.In(stem + ".mp4"))) << stem;

    std::map<std::string, std::string> status;
    EXPECT_EQ(batch.WaitForRows(&status), 0);
    ASSERT_EQ(status.size(), stems.size());
    for (const auto& stem : stems) {
        EXPECT_EQ(status[stem + ".mp4"], "完成") << stem;
        auto probe = test::Probe(batch.Out(stem + ".mkv"));
        EXPECT_TRUE(probe.ok && probe.hasVideo && probe.hasAudio) << stem;
        EXPECT_NEAR(probe.duration, 1.0, 0.2) << stem;
    }
    EXPECT_EQ(batch.OutputFolderEntries().size(), stems.size());
    // A remux asks Slurm for one CPU a row.
    json record = json::parse(std::ifstream(batch.JobDir() + "/slurm-job.json"));
    EXPECT_EQ(record.at("submission").at("cpusPerTask"), 1);
    EXPECT_FALSE(fs::exists(batch.JobDir() + "/pwned"));
    EXPECT_FALSE(fs::exists(batch.dir / "pwned"));
}

TEST(ClusterBatch, ACorruptInputEndsItsRowInvalidAndTheBatchExitsOne) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ClusterBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("good.mp4"), 1));
    std::ofstream(batch.In("broken.mp4")) << std::string(4096, 'x');
    ASSERT_TRUE(batch.Submit("2"));
    std::map<std::string, std::string> status;
    EXPECT_EQ(batch.WaitForRows(&status), 1);
    EXPECT_EQ(status["good.mp4"], "完成");
    EXPECT_EQ(status["broken.mp4"], "数据无效");
    EXPECT_EQ(batch.OutputFolderEntries(), std::vector<std::string>{"good.mkv"});
}

TEST(ClusterBatch, ACancelStopsTheRestAndLeavesNoHalfWrittenOutput) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ClusterBatch batch;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
        ASSERT_TRUE(test::MakeClip(batch.In(name), 5));
    }
    // The tool reads its input at its own pace, so a row takes as long as its clip plays and the
    // cancel lands while a row is being written. The nodes inherit the environment of sbatch.
    const std::string slowTool = batch.dir / "slow-ffmpeg";
    std::ofstream(slowTool) << "#!/bin/sh\nexec \"$VANTARO_REAL_FFMPEG\" -re \"$@\"\n";
    fs::permissions(slowTool, fs::perms::owner_all);
    ::setenv("VANTARO_REAL_FFMPEG", test::Ffmpeg().c_str(), 1);
    ::setenv("VANTARO_FFMPEG", slowTool.c_str(), 1);
    const bool submitted = batch.Submit("1");
    ::unsetenv("VANTARO_FFMPEG");
    ASSERT_TRUE(submitted);

    // Row 0 done and row 1 under way for a moment.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto rowState = [&](int index) { return cluster::ReadRowResult(batch.JobDir(), index); };
    while (std::chrono::steady_clock::now() < limit) {
        auto first = rowState(0);
        if (first && first->ended && rowState(1)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(rowState(1)) << "the second row never started";
    // A running row shows how far it is, not only that it started.
    std::string shown;
    while (std::chrono::steady_clock::now() < limit) {
        int exitCode = 0;
        shown = StatusNow(batch, &exitCode)["b.mp4"];
        if (shown != "" && shown != "准备就绪...") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(shown, "正在转码...");
    auto cancel = test::RunProgram({test::Cli(), "slurm-cancel", batch.JobDir()});
    ASSERT_EQ(cancel.exitCode, 0) << cancel.output;

    std::map<std::string, std::string> status;
    EXPECT_EQ(batch.WaitForRows(&status), 1);
    EXPECT_EQ(status["a.mp4"], "完成");
    EXPECT_EQ(status["b.mp4"], "已停止");
    EXPECT_EQ(status["c.mp4"], "已停止");
    // The running row heard the cancel itself: it stopped its tool and said so.
    auto stopped = rowState(1);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->ended);
    EXPECT_EQ(stopped->task.cells[core::kStatus], "已停止");
    // Only the finished row has a file, and it plays to its end; no temporary file is left.
    EXPECT_EQ(batch.OutputFolderEntries(), std::vector<std::string>{"a.mkv"});
    EXPECT_NEAR(test::Probe(batch.Out("a.mkv")).duration, 5.0, 0.3);
}

TEST(ClusterBatch, EveryProcessingSubcommandsHelpListsTheSlurmOptions) {
    for (const char* command :
         {"convert", "effects", "watermark", "delogo", "subtitle", "clip", "pip"}) {
        auto help = test::RunProgram({test::Cli(), command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        for (const char* option : {"--slurm", "--job-dir", "--max-parallel", "--cpus-per-task",
                                   "--tool", "--sbatch-arg"}) {
            EXPECT_NE(help.output.find(option), std::string::npos) << command << " " << option;
        }
    }
}

TEST(ClusterBatch, SubmissionRefusalsGiveExitTwo) {
    ClusterBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("a.mp4"), 1));
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"convert", "--job-dir", batch.JobDir(), batch.In("")}, "goes with --slurm"},
        {{"convert", "--slurm", "--max-parallel", "0", batch.In("")}, "--max-parallel"},
        {{"probe", "--slurm", batch.In("a.mp4")}, "processing operations"},
        // Every refusal is a sentence that begins with a capital.
        {{"slurm-status", batch.dir / "nowhere"}, "Cannot read"},
        {{"run-row", batch.dir / "nowhere/manifest.json", "0"}, "Cannot read"},
        {{"convert", "--slurm", "--cpus-per-task", "many", batch.In("")}, "--cpus-per-task"},
        // A job file that does not parse is named.
        {{"slurm-status", batch.dir / "broken"}, "broken/manifest.json"},
        {{"slurm-resume", batch.dir / "broken"}, "broken/manifest.json"},
    };
    fs::create_directories(batch.dir.Path() / "broken");
    std::ofstream(batch.dir / "broken/manifest.json") << "{\"version\":1,\"rows\":[";
    for (const auto& c : cases) {
        std::vector<std::string> argv = {test::Cli()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto result = test::RunProgram(argv);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
    // Without Slurm's commands on PATH the submission says so and leaves no job folder.
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", (batch.dir / "empty").c_str(), 1);
    ::setenv("VANTARO_FFMPEG", test::Ffmpeg().c_str(), 1);
    auto result = test::RunProgram({test::Cli(), "convert", "--slurm", "--job-dir", batch.JobDir(),
                                    "--out", batch.dir / "out", batch.In("")});
    ::setenv("PATH", saved.c_str(), 1);
    ::unsetenv("VANTARO_FFMPEG");
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("sbatch"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(batch.JobDir()));
}

// Every file under a folder with its contents, to see that a refused submission changed nothing.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        files[name] = e.is_regular_file()
                          ? std::to_string(std::hash<std::string>{}(Contents(e.path().string())))
                          : "(folder)";
    }
    return files;
}

TEST(ClusterBatch, AJobFolderThatFailsToSubmitLosesOnlyWhatTheSubmissionMade) {
    // sbatch is missing here, so every submission fails after the job folder was made (or
    // refused before).
    test::TempDir dir;
    fs::create_directories(dir.Path() / "in");
    ASSERT_TRUE(test::MakeClip((dir.Path() / "in" / "a.mp4").string(), 1));
    fs::create_directories(dir.Path() / "empty");
    fs::create_directories(dir.Path() / "busy");
    ASSERT_TRUE(test::MakeClip((dir.Path() / "busy" / "take.mp4").string(), 1));
    std::ofstream(dir.Path() / "busy" / "notes.txt") << "mine";
    struct Case {
        std::string jobDir;
        std::string says;
    };
    const Case cases[] = {
        {dir / "new/deeper/job", "sbatch"},  // made here: taken back, parents too
        {dir / "empty", "sbatch"},           // was there: stays, empty
        {dir / "busy", "not empty"},         // holds the user's files: refused before writing
        {dir / "busy/../in", "not empty"},   // the inputs' own folder
        {dir / "back\\slash", "backslash"},
    };
    test::ScopedEnvironment path("PATH", (dir.Path() / "no-slurm-here").string());
    test::ScopedEnvironment tool("VANTARO_FFMPEG", test::Ffmpeg());
    // Only the output root (which a local run makes as well) may be new.
    auto userFiles = [&] {
        auto files = Tree(dir.Path());
        std::erase_if(files, [](const auto& file) { return file.first.rfind("out", 0) == 0; });
        return files;
    };
    for (const auto& c : cases) {
        const auto before = userFiles();
        auto result = test::RunProgram({test::Cli(), "convert", "--slurm", "--job-dir", c.jobDir,
                                        "--out", dir / "out", dir / "in"});
        EXPECT_EQ(result.exitCode, 2) << c.jobDir << ": " << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        if (c.says == "not empty") {
            EXPECT_NE(result.output.find(fs::path(c.jobDir).lexically_normal().string()),
                      std::string::npos)
                << result.output;
        }
        EXPECT_EQ(userFiles(), before) << c.jobDir;
    }
}

TEST(ClusterBatch, SubmittingNeedsNoToolWhereTheBatchIsSubmitted) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ClusterBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("a.mp4"), 1));
    // A login node with Slurm's commands and no ffmpeg: the nodes (which inherit this
    // environment) run the tool named with --tool.
    const fs::path bin = batch.dir / "login-bin";
    fs::create_directories(bin);
    for (const char* command : {"sbatch", "squeue", "sacct", "scontrol", "sinfo", "scancel"}) {
        auto where = test::RunProgramStdout({"sh", "-c", std::string("command -v ") + command});
        std::string target = where.output.substr(0, where.output.find('\n'));
        if (!target.empty()) fs::create_symlink(target, bin / command);
    }
    bool submitted = false;
    {
        test::ScopedEnvironment path("PATH", bin.string());
        test::ScopedEnvironment noTool("VANTARO_FFMPEG", batch.dir / "no-ffmpeg-here");
        submitted = batch.Submit("1", {}, {"--tool", test::Ffmpeg()});
    }
    ASSERT_TRUE(submitted);
    json manifest = json::parse(std::ifstream(batch.JobDir() + "/manifest.json"));
    EXPECT_EQ(manifest.at("rows")[0].at("steps")[0].at("argv")[0], test::Ffmpeg());
    std::map<std::string, std::string> status;
    EXPECT_EQ(batch.WaitForRows(&status), 0);
    EXPECT_EQ(status["a.mp4"], "完成");
}

TEST(ClusterBatch, RowsWithOneStemGetTheSameOutputsAsALocalRun) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ClusterBatch batch;
    for (const char* name : {"a/x.mp4", "b/x.mp4", "c/y.mp4", "c/y.mkv"}) {
        fs::create_directories(fs::path(batch.In(name)).parent_path());
        ASSERT_TRUE(test::MakeClip(batch.In(name), 1));
    }
    // An input that lies where its own output would go.
    auto withInputInOutput = [&](const fs::path& root) {
        fs::create_directories(root / "已转码");
        fs::copy_file(batch.In("a/x.mp4"), root / "已转码" / "z.mkv");
        return std::vector<std::string>{batch.In("a/x.mp4"), batch.In("b/x.mp4"),
                                        batch.In("c/y.mp4"), batch.In("c/y.mkv"),
                                        (root / "已转码" / "z.mkv").string()};
    };
    const fs::path local = batch.dir / "local";
    std::vector<std::string> argv = {test::Cli(), "convert", "--out", local.string(),
                                     "--format",  "mkv",     "--json"};
    for (const auto& p : withInputInOutput(local)) argv.push_back(p);
    auto localRun = test::RunProgramStdout(argv);
    ASSERT_EQ(localRun.exitCode, 0) << localRun.output;

    ASSERT_TRUE(batch.Submit("4", withInputInOutput(batch.dir / "out")));
    std::map<std::string, std::string> status;
    EXPECT_EQ(batch.WaitForRows(&status), 0);
    const std::vector<std::string> expected = {"x (2).mkv", "x.mkv",     "y (2).mkv",
                                               "y.mkv",     "z (2).mkv", "z.mkv"};
    EXPECT_EQ(ClusterBatch::FolderEntries(local / "已转码"), expected);
    EXPECT_EQ(batch.OutputFolderEntries(), expected);
    // The input in the output folder is read, never written.
    EXPECT_EQ(Contents(batch.Out("z.mkv")), Contents(batch.In("a/x.mp4")));
}

// An effects chain whose first recipe is not recipe 1 goes on from the result an earlier batch
// left, here as on this machine: the two batches give the same output.
TEST(ClusterBatch, AnEffectsChainGoesOnFromAnEarlierResultAsALocalOneDoes) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ClusterBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("x.mp4"), 1, 160, 120));
    // The earlier result is told from the source by its size and length.
    const std::string earlier = batch.dir / "earlier.mp4";
    ASSERT_TRUE(test::MakeClip(earlier, 2, 64, 48));
    const fs::path local = batch.dir / "local";
    const fs::path cluster = batch.dir / "out";
    for (const fs::path& root : {local, cluster}) {
        fs::create_directories(root / "短视频");
        fs::copy_file(earlier, root / "短视频" / "x_ok.mp4");
    }
    const std::vector<std::string> effects = {"effects", "--recipe", "2,3", "--json"};
    std::vector<std::string> argv = {test::Cli(), "--out", local.string()};
    argv.insert(argv.begin() + 1, effects.begin(), effects.end());
    argv.push_back(batch.In("x.mp4"));
    auto localRun = test::RunProgramStdout(argv);
    ASSERT_EQ(localRun.exitCode, 0) << localRun.output;

    argv = {test::Cli(), "--slurm", "--job-dir", batch.JobDir(), "--out", cluster.string()};
    argv.insert(argv.begin() + 1, effects.begin(), effects.end());
    argv.push_back(batch.In("x.mp4"));
    auto submit = test::RunProgram(argv);
    ASSERT_EQ(submit.exitCode, 0) << submit.output;
    batch.submitted = true;
    std::map<std::string, std::string> status;
    EXPECT_EQ(batch.WaitForRows(&status), 0);
    EXPECT_EQ(status["x.mp4"], "完成");
    for (const fs::path& root : {local, cluster}) {
        const auto result = test::Probe((root / "短视频" / "x_ok.mp4").string());
        EXPECT_EQ(result.width, 64) << root;
        EXPECT_NEAR(result.duration, 2.0, 0.2) << root;
        EXPECT_EQ(ClusterBatch::FolderEntries(root / "短视频"),
                  std::vector<std::string>{"x_ok.mp4"})
            << root;
    }
}

TEST(ClusterBatch, ARequeuedTaskIsWaitedForUntilSlurmEndsItAgain) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ClusterBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("a.mp4"), 1));
    ASSERT_TRUE(batch.Submit("1"));
    std::map<std::string, std::string> status;
    ASSERT_EQ(batch.WaitForRows(&status), 0);
    // What Slurm does on a node failure or a preemption: the task is queued again while the
    // first attempt's result file says 完成.
    const std::string task = JobId(batch) + "_0";
    auto requeue = test::RunProgram({"scontrol", "requeue", task});
    ASSERT_EQ(requeue.exitCode, 0) << requeue.output;
    int exitCode = 0;
    status = StatusNow(batch, &exitCode);
    EXPECT_EQ(status["a.mp4"], "") << "a queued task is not over";
    EXPECT_EQ(exitCode, 1);
    // Slurm holds a requeued task back for a while; the test does not wait for that.
    auto now = test::RunProgram({"scontrol", "update", "JobId=" + task, "StartTime=now"});
    ASSERT_EQ(now.exitCode, 0) << now.output;
    ASSERT_EQ(batch.WaitForRows(&status), 0);
    EXPECT_EQ(status["a.mp4"], "完成");
    const std::string log = Contents(batch.JobDir() + "/logs/task-0.log");
    std::size_t runs = 0;
    for (auto at = log.find("row 0 on"); at != std::string::npos;
         at = log.find("row 0 on", at + 1)) {
        ++runs;
    }
    EXPECT_EQ(runs, 2u) << log;
    // The second attempt replaces the first one's result, the batch's own, and says nothing of
    // a name taken.
    EXPECT_EQ(batch.OutputFolderEntries(), std::vector<std::string>{"a.mkv"});
    EXPECT_EQ(cluster::ReadRowResult(batch.JobDir(), 0)->reason, "");
}

TEST(ClusterBatch, AKilledTaskLosesItsHiddenFileAndResumeFinishesTheBatch) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ClusterBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("a.mp4"), 1));
    ASSERT_TRUE(test::MakeClip(batch.In("b.mp4"), 3));
    const std::string slowTool = batch.dir / "slow-ffmpeg";
    std::ofstream(slowTool) << "#!/bin/sh\nexec \"$VANTARO_REAL_FFMPEG\" -re \"$@\"\n";
    fs::permissions(slowTool, fs::perms::owner_all);
    bool submitted = false;
    {
        test::ScopedEnvironment real("VANTARO_REAL_FFMPEG", test::Ffmpeg());
        test::ScopedEnvironment slow("VANTARO_FFMPEG", slowTool);
        submitted = batch.Submit("2");
    }
    ASSERT_TRUE(submitted);
    // b's tool is writing its hidden file: then the task is killed outright, as the OOM killer
    // or a lost node would, with no chance to clean up.
    const fs::path outputs = batch.dir.Path() / "out" / "已转码";
    auto hiddenFiles = [&] {
        std::vector<std::string> hidden;
        std::error_code error;
        for (const auto& e : fs::directory_iterator(outputs, error)) {
            if (e.path().filename().string()[0] == '.') hidden.push_back(e.path().string());
        }
        return hidden;
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limit) {
        auto row = cluster::ReadRowResult(batch.JobDir(), 1);
        if (row && !row->staging.empty() && !hiddenFiles().empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(hiddenFiles().empty()) << "b never started writing";
    auto kill = test::RunProgram({"scancel", "--signal=KILL", "--full", JobId(batch) + "_1"});
    ASSERT_EQ(kill.exitCode, 0) << kill.output;

    std::map<std::string, std::string> status;
    EXPECT_EQ(batch.WaitForRows(&status), 1);
    EXPECT_EQ(status["a.mp4"], "完成");
    // Slurm calls a task killed by scancel CANCELLED, or FAILED when the node's report of the
    // signal reaches the controller first (seen on a loaded machine): stopped or failed, never
    // done.
    EXPECT_TRUE(status["b.mp4"] == "已停止" || status["b.mp4"] == "失败") << status["b.mp4"];
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});

    // The rows that did not end 完成 run again into the same folder, and the status shows the
    // whole batch.
    auto resume = test::RunProgram({test::Cli(), "slurm-resume", batch.JobDir()});
    ASSERT_EQ(resume.exitCode, 0) << resume.output;
    EXPECT_NE(resume.output.find("1 of 2 rows"), std::string::npos) << resume.output;
    status.clear();
    EXPECT_EQ(batch.WaitForRows(&status), 0);
    EXPECT_EQ(status["a.mp4"], "完成");
    EXPECT_EQ(status["b.mp4"], "完成");
    EXPECT_EQ(batch.OutputFolderEntries(), (std::vector<std::string>{"a.mkv", "b.mkv"}));
    auto again = test::RunProgram({test::Cli(), "slurm-resume", batch.JobDir()});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("nothing to resume"), std::string::npos) << again.output;
}

// A node judges a row as a local run does: a file without a picture is refused before the tool
// runs, and a cut, meant to be shorter than its source, is a good result.
TEST(ClusterBatch, ANodeRefusesAFileWithoutPictureAndKeepsACutShorterThanItsSource) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    ClusterBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("a.mp4"), 3));
    auto sound = test::RunProgram({test::Ffmpeg(), "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                   "sine=duration=1", batch.In("sound.mp4")});
    ASSERT_EQ(sound.exitCode, 0) << sound.output;
    auto submit =
        test::RunProgram({test::Cli(), "clip", "--from", "0", "--to", "1", "--slurm", "--job-dir",
                          batch.JobDir(), "--out", batch.dir / "out", batch.dir / "in"});
    ASSERT_EQ(submit.exitCode, 0) << submit.output;
    batch.submitted = true;
    auto result = test::RunProgramStdout({"timeout", kWaitLimit, test::Cli(), "slurm-status",
                                          batch.JobDir(), "--wait", "--poll-max", "1", "--json"});
    EXPECT_EQ(result.exitCode, 1);
    std::map<std::string, json> rows;
    const json answer = json::parse(result.output);
    for (const auto& row : answer.at("rows")) rows[row.at("文件名称")] = row;
    ASSERT_EQ(rows.size(), 2u) << result.output;
    EXPECT_EQ(rows["a.mp4"].at("状态"), "完成") << result.output;
    EXPECT_EQ(rows["sound.mp4"].at("状态"), "失败") << result.output;
    EXPECT_EQ(rows["sound.mp4"].at("原因"), "没有视频流") << result.output;
    EXPECT_EQ(ClusterBatch::FolderEntries(batch.dir.Path() / "out" / "已剪辑视频"),
              std::vector<std::string>{"a_.mp4"});
}

// A batch of one clip whose row is split into segments on the cluster: effects' horizontal flip,
// which looks at one frame at a time.
class SplitBatch : public ClusterBatch {
  public:
    std::string Output() const { return (dir.Path() / "out" / "短视频" / "a_ok.mp4").string(); }
    std::vector<std::string> OutputEntries() const {
        return FolderEntries(dir.Path() / "out" / "短视频");
    }
    // Submits with --split SEGMENTS; the environment given reaches the nodes through sbatch.
    bool SubmitSplit(const std::vector<std::string>& extra = {},
                     const std::string& segments = "3") {
        std::vector<std::string> argv = {test::Cli(), "effects", "--recipe", "1",
                                         "--slurm",   "--split", segments,   "--job-dir",
                                         JobDir(),    "--out",   dir / "out"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(In("a.mp4"));
        auto submit = test::RunProgram(argv);
        EXPECT_EQ(submit.exitCode, 0) << submit.output;
        submitted = submit.exitCode == 0;
        EXPECT_NE(submit.output.find("1 split into segments"), std::string::npos) << submit.output;
        return submitted;
    }
    json Record() const { return json::parse(std::ifstream(JobDir() + "/slurm-job.json")); }
    // slurm-status --wait --json's one row.
    json WaitForTheRow(int* exitCode) {
        auto result = test::RunProgramStdout({"timeout", kWaitLimit, test::Cli(), "slurm-status",
                                              JobDir(), "--wait", "--poll-max", "1", "--json"});
        *exitCode = result.exitCode;
        json rows = json::parse(result.output).at("rows");
        EXPECT_EQ(rows.size(), 1u) << result.output;
        return rows.empty() ? json() : rows[0];
    }
    // The hidden files of a folder.
    static std::vector<std::string> Hidden(const fs::path& folder) {
        std::vector<std::string> hidden;
        for (const auto& name : FolderEntries(folder)) {
            if (name[0] == '.') hidden.push_back(name);
        }
        return hidden;
    }
};

long long Frames(const std::string& path) {
    auto frames = test::RunProgramStdout({test::Ffprobe(), "-v", "error", "-count_frames",
                                          "-select_streams", "v:0", "-show_entries",
                                          "stream=nb_read_frames", "-of", "csv=p=0", path});
    return std::atoll(frames.output.c_str());
}

TEST(ClusterSplit, ASplitRowIsSegmentTasksAndAJoinAndGivesTheWholeRowsResult) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    SplitBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("a.mp4"), 3));
    const fs::path local = batch.dir / "local";
    auto whole = test::RunProgram(
        {test::Cli(), "effects", "--recipe", "1", "--out", local.string(), batch.In("a.mp4")});
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    // Five segments and the sound: more tasks than the cluster's MaxArraySize (5) lets one array
    // hold, so they go as two arrays.
    ASSERT_TRUE(batch.SubmitSplit({}, "5"));
    const json record = batch.Record();
    ASSERT_EQ(record.at("segmentArrays").size(), 2u);
    EXPECT_EQ(record.at("segmentArrays")[0].at("tasks"), json({0, 1, 2, 3, 4}));
    EXPECT_EQ(record.at("segmentArrays")[1].at("tasks"), json({5}));
    EXPECT_EQ(record.at("segmentArrays")[1].at("firstTask"), 5);

    int exitCode = -1;
    const json row = batch.WaitForTheRow(&exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(row.at("状态"), "完成") << row.dump();
    EXPECT_EQ(row.at("segments"), json({{"done", 5}, {"total", 5}}));
    const std::string ours = (local / "短视频" / "a_ok.mp4").string();
    EXPECT_EQ(Frames(batch.Output()), Frames(ours));
    EXPECT_NEAR(test::Probe(batch.Output()).duration, test::Probe(ours).duration, 0.05);
    EXPECT_TRUE(test::Probe(batch.Output()).hasAudio);
    // The segments, the sound and the list went with the join; the segments logged apart.
    EXPECT_EQ(batch.OutputEntries(), std::vector<std::string>{"a_ok.mp4"});
    EXPECT_EQ(SplitBatch::Hidden(batch.JobDir()), std::vector<std::string>{});
    for (int task = 0; task < 6; ++task) {
        const std::string name = task < 5 ? std::to_string(task) : "5+0";
        const std::string log = Contents(batch.JobDir() + "/logs/row-0-segment-" + name + ".log");
        EXPECT_NE(log.find("segment task " + std::to_string(task)), std::string::npos) << log;
    }
}

// A segment that fails fails its row with its reason: the join never runs, nothing reaches the
// output folder, and only the segments that succeeded stay, for slurm-resume, which runs the
// failed one alone and then the join.
TEST(ClusterSplit, AFailedSegmentFailsTheRowAndResumeRunsOnlyIt) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    SplitBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("a.mp4"), 3));
    const std::string failing = batch.dir / "failing-ffmpeg";
    std::ofstream(failing) << "#!/bin/sh\ncase \"$*\" in *segment-1*) echo \"refused segment\" "
                              ">&2; exit 1;; esac\nexec \"$VANTARO_REAL_FFMPEG\" \"$@\"\n";
    fs::permissions(failing, fs::perms::owner_all);
    {
        test::ScopedEnvironment real("VANTARO_REAL_FFMPEG", test::Ffmpeg());
        test::ScopedEnvironment tool("VANTARO_FFMPEG", failing);
        ASSERT_TRUE(batch.SubmitSplit());
    }
    int exitCode = -1;
    json row = batch.WaitForTheRow(&exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(row.at("状态"), "失败") << row.dump();
    EXPECT_EQ(row.at("原因").get<std::string>().rfind("segment 2/3: ", 0), 0u) << row.dump();
    EXPECT_EQ(row.at("segments"), json({{"done", 2}, {"total", 3}}));
    EXPECT_EQ(batch.OutputEntries(), std::vector<std::string>{});
    EXPECT_EQ(SplitBatch::Hidden(batch.JobDir()),
              (std::vector<std::string>{".row-0-segment-0.mp4", ".row-0-segment-2.mp4",
                                        ".row-0-sound.mp4"}));
    struct stat before {};
    ASSERT_EQ(::stat((batch.JobDir() + "/.row-0-segment-0.mp4").c_str(), &before), 0);

    auto resume = test::RunProgram({test::Cli(), "slurm-resume", batch.JobDir()});
    ASSERT_EQ(resume.exitCode, 0) << resume.output;
    const json record = batch.Record();
    ASSERT_EQ(record.at("segmentArrays").size(), 2u);
    EXPECT_EQ(record.at("segmentArrays")[1].at("tasks"), json({1}));
    // The kept segment is the file its task wrote, until the join reads it.
    struct stat kept {};
    ASSERT_EQ(::stat((batch.JobDir() + "/.row-0-segment-0.mp4").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, before.st_ino);
    EXPECT_EQ(kept.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    row = batch.WaitForTheRow(&exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(row.at("状态"), "完成") << row.dump();
    EXPECT_EQ(batch.OutputEntries(), std::vector<std::string>{"a_ok.mp4"});
    EXPECT_NEAR(test::Probe(batch.Output()).duration, 3.0, 0.1);
    // Segment 1 ran twice, segment 0 once.
    const std::string log = Contents(batch.JobDir() + "/logs/row-0-segment-0.log");
    EXPECT_EQ(log.find("segment task 0"), log.rfind("segment task 0")) << log;
}

// A segment cancelled before it ran stops the row; a file that another program put at the row's
// planned name meanwhile is never written over: the resumed row's result takes the next name.
TEST(ClusterSplit, ACancelledSegmentStopsTheRowAndAStrangersFileIsKept) {
    if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    SplitBatch batch;
    ASSERT_TRUE(test::MakeClip(batch.In("a.mp4"), 3));
    ASSERT_TRUE(batch.SubmitSplit({"--sbatch-arg=--hold"}));
    const json record = batch.Record();
    const std::string segments = record.at("segmentArrays")[0].at("jobId");
    const std::string join = record.at("arrays")[0].at("jobId");
    auto cancel = test::RunProgram({"scancel", segments + "_2"});
    ASSERT_EQ(cancel.exitCode, 0) << cancel.output;
    fs::create_directories(fs::path(batch.Output()).parent_path());
    std::ofstream(batch.Output()) << "not the program's";
    for (const auto& id : {segments, join}) {
        auto release = test::RunProgram({"scontrol", "release", id});
        ASSERT_EQ(release.exitCode, 0) << release.output;
    }
    int exitCode = -1;
    json row = batch.WaitForTheRow(&exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(row.at("状态"), "已停止") << row.dump();

    auto resume = test::RunProgram({test::Cli(), "slurm-resume", batch.JobDir()});
    ASSERT_EQ(resume.exitCode, 0) << resume.output;
    // The resumed tasks are held as the first ones were (the same sbatch arguments).
    const json again = batch.Record();
    EXPECT_EQ(again.at("segmentArrays")[1].at("tasks"), json({2}));
    for (const auto& id : {again.at("segmentArrays")[1].at("jobId").get<std::string>(),
                           again.at("arrays")[1].at("jobId").get<std::string>()}) {
        auto release = test::RunProgram({"scontrol", "release", id});
        ASSERT_EQ(release.exitCode, 0) << release.output;
    }
    row = batch.WaitForTheRow(&exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(row.at("状态"), "完成") << row.dump();
    EXPECT_EQ(Contents(batch.Output()), "not the program's");
    EXPECT_EQ(batch.OutputEntries(), (std::vector<std::string>{"a_ok (2).mp4", "a_ok.mp4"}));
}

}  // namespace vantaro
