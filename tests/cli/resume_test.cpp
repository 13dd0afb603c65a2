// A batch killed at every moment that matters, then finished by `resume`, on the real ffmpeg:
// every row ends "完成" exactly once, the outputs are those of a batch that never stopped, no
// hidden file is left, and the journal always reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "core/batch_journal.h"
#include "platform/process.h"
#include "test_support.h"

namespace vantaro {

namespace fs = std::filesystem;

namespace {

using test::FilesUnder;
using test::ReadAll;

std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& [name, contents] : files) names.push_back(name);
    return names;
}

// Reads the program's output (a minute at most) until it says it stands at its pause.
bool ReadUntilPaused(platform::ChildProcess& cli, std::string& output) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Only this program's own output counts: an earlier run's pause may be in `output` already.
    const std::size_t start = output.size();
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        const long n = cli.Read(buffer, sizeof buffer, 1000);
        if (n == platform::ChildProcess::kReadTimedOut) continue;
        if (n <= 0) return false;
        output.append(buffer, static_cast<std::size_t>(n));
        if (output.find("vantaro-pause: ", start) != std::string::npos) return true;
    }
    return false;
}

// Starts the program with the pause asked for, waits (a minute at most) until it stands at the
// moment, and kills it there. False when it never got there.
bool KillAt(const std::vector<std::string>& argv, const std::string& moment, std::string& output) {
    test::ScopedEnvironment pause("VANTARO_TEST_PAUSE", moment);
    std::string error;
    auto cli = platform::ChildProcess::Spawn(argv, {}, &error);
    if (!cli) {
        output = error;
        return false;
    }
    const bool paused = ReadUntilPaused(*cli, output);
    const auto tools = test::ChildrenOf(cli->Pid());
    ::kill(static_cast<pid_t>(cli->Pid()), SIGKILL);
    cli->Wait();
    // A tool the killed program had started must be gone before the resume looks at its folder.
    for (long tool : tools) {
        for (int i = 0; i < 100 && (::kill(static_cast<pid_t>(tool), 0) == 0 || errno != ESRCH);
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return paused;
}

bool HasHiddenFile(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().front() == '.') return true;
    }
    return false;
}

// A folder of short clips, the real tool, and a state folder of the test's own for the journals.
class CliResume : public ::testing::Test {
  protected:
    void SetUp() override {
        if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
        fs::create_directories(dir / "videos");
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
            ASSERT_TRUE(test::MakeClip(dir / ("videos/" + std::string(name)), 1, 64, 48, false));
        }
    }

    test::TempDir dir;
    test::ScopedEnvironment state{"XDG_STATE_HOME", dir / "state"};
    test::ScopedEnvironment tool{"VANTARO_FFMPEG", test::Ffmpeg()};
    const std::string journals = dir / "state/Vantaro/batches";
};

}  // namespace

TEST_F(CliResume, EveryKillMomentFinishesLikeABatchThatNeverStopped) {
    auto convert = [&](const std::string& out) {
        // MP4, whose muxer writes the same bytes for the same input (Matroska draws a random
        // segment identity for every file).
        return std::vector<std::string>{test::Cli(), "convert", "--out", out, dir / "videos"};
    };

    auto reference = test::RunProgram(convert(dir / "reference"));
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    const auto expected = FilesUnder(dir.Path() / "reference");
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_TRUE(!fs::exists(journals) || fs::is_empty(journals))
        << "a finished batch keeps no journal";

    const char* moments[] = {"tool-output:2",   "rename:2",        "row-ended:2",
                             "journal-write:2", "journal-write:3", "rename:1"};
    for (std::size_t i = 0; i < std::size(moments); ++i) {
        const char* moment = moments[i];
        SCOPED_TRACE(moment);
        const std::string out = dir / ("out-" + std::to_string(i));
        std::string killed;
        ASSERT_TRUE(KillAt(convert(out), moment, killed)) << killed;

        auto kept = core::ListJournals(journals);
        ASSERT_EQ(kept.size(), 1u);
        auto journal = core::ReadJournal(kept[0]);
        ASSERT_TRUE(journal && journal->hasBatch);
        for (const auto& [row, times] : journal->completions) EXPECT_EQ(times, 1) << row;

        auto resumed = test::RunProgramStdout({test::Cli(), "resume", "--json"});
        EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
        int done = 0;
        for (std::size_t at = 0;
             (at = resumed.output.find("\"状态\":\"完成\"", at)) != std::string::npos; ++at)
            ++done;
        EXPECT_EQ(done, 3) << resumed.output;
        const auto files = FilesUnder(out);
        EXPECT_EQ(Names(files), Names(expected));
        for (const auto& [name, contents] : files) {
            EXPECT_TRUE(expected.count(name) && contents == expected.at(name))
                << name << " differs from the output of the batch that never stopped ("
                << contents.size() << " bytes)";
        }
        EXPECT_FALSE(HasHiddenFile(out));
        EXPECT_TRUE(core::ListJournals(journals).empty());
    }
}

TEST_F(CliResume, ASecondResumeOfARunningBatchIsRefusedAndListShowsIt) {
    const std::vector<std::string> convert = {test::Cli(), "convert", "--out", dir / "out",
                                              dir / "videos"};
    std::string output;
    ASSERT_TRUE(KillAt(convert, "row-ended:2", output)) << output;
    const std::string journal = core::ListJournals(journals).at(0);

    // A resume that stands still at its first row holds the journal meanwhile.
    test::ScopedEnvironment pause("VANTARO_TEST_PAUSE", "tool-output:1");
    std::string error;
    auto first = platform::ChildProcess::Spawn({test::Cli(), "resume", journal}, {}, &error);
    ASSERT_TRUE(first) << error;
    std::string firstOutput;
    ReadUntilPaused(*first, firstOutput);
    ASSERT_NE(firstOutput.find("vantaro-pause"), std::string::npos) << firstOutput;
    auto second = test::RunProgram({test::Cli(), "resume", journal});
    EXPECT_EQ(second.exitCode, 2) << second.output;
    EXPECT_NE(second.output.find(journal), std::string::npos) << second.output;
    auto list = test::RunProgramStdout({test::Cli(), "resume", "--list"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_NE(list.output.find(journal), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("运行中"), std::string::npos) << list.output;
    ::kill(static_cast<pid_t>(first->Pid()), SIGKILL);
    first->Wait();
}

TEST_F(CliResume, RowsWhoseInputChangedSaySoAndTheRestAreReportedFromTheJournal) {
    std::string output;
    // Relative paths: the resume finds them from where the batch began, not from where it runs.
    // One row at a time, so that the kill after the second row leaves the third unstarted.
    fs::current_path(dir.Path());
    ASSERT_TRUE(KillAt({test::Cli(), "convert", "--jobs", "1", "--out", "out", "videos"},
                       "row-ended:2", output))
        << output;
    fs::current_path(fs::temp_directory_path());
    fs::remove(dir / "videos/c.mp4");
    { std::ofstream(dir / "videos/b.mp4", std::ios::app) << "longer"; }

    auto resumed = test::RunProgramStdout({test::Cli(), "resume", "--json"});
    EXPECT_EQ(resumed.exitCode, 1) << resumed.output;
    EXPECT_NE(
        resumed.output.find("\"文件名称\":\"a.mp4\",\"时长\":\"00:00:01.00\",\"进度\":\"100%\""),
        std::string::npos)
        << resumed.output;
    EXPECT_NE(resumed.output.find("输入文件的大小已改变"), std::string::npos) << resumed.output;
    EXPECT_NE(resumed.output.find("输入文件已不存在"), std::string::npos) << resumed.output;
    // Kept, to be resumed once the inputs are back.
    EXPECT_EQ(core::ListJournals(journals).size(), 1u);
}

// A batch stopped before its plan exists (Ctrl+C, a kill, while listing or planning) leaves no
// journal: there is nothing a resume could go on with. An older version's journal of that kind
// is shown as not resumable and passed over.
TEST_F(CliResume, ABatchStoppedBeforeItsPlanLeavesNothingToResume) {
    for (const char* moment : {"listing", "planning"}) {
        for (const int signal : {SIGINT, SIGKILL}) {
            SCOPED_TRACE(std::string(moment) + " " + std::to_string(signal));
            // With --json: the rows a stop prints are read.
            std::vector<std::string> convert = {test::Cli(), "convert", "--out", dir / "out",
                                                dir / "videos"};
            if (signal == SIGINT) convert.insert(convert.begin() + 2, "--json");
            test::ScopedEnvironment pause("VANTARO_TEST_PAUSE", moment);
            std::string error;
            auto cli = platform::ChildProcess::Spawn(convert, {}, &error);
            ASSERT_TRUE(cli) << error;
            std::string output;
            ASSERT_TRUE(ReadUntilPaused(*cli, output)) << output;
            ::kill(static_cast<pid_t>(cli->Pid()), signal);
            char buffer[4096];
            for (long n; (n = cli->Read(buffer, sizeof buffer, 10000)) > 0;) {
                output.append(buffer, static_cast<std::size_t>(n));
            }
            cli->Wait();
            EXPECT_TRUE(core::ListJournals(journals).empty());
            // Rows that never began are shown stopped, never without a status.
            EXPECT_EQ(output.find("\"状态\":\"\""), std::string::npos) << output;
            if (signal == SIGINT) {
                EXPECT_NE(output.find("\"状态\":\"已停止\""), std::string::npos) << output;
            }
        }
    }
    fs::create_directories(journals);
    const std::string unplanned = journals + "/20260101-000000.000-1.jsonl";
    std::ofstream(unplanned) << core::BatchLine({"convert", {"videos"}, dir.Path().string()}, 1);
    auto list = test::RunProgramStdout({"timeout", "20", test::Cli(), "resume", "--list"});
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find(unplanned), std::string::npos) << list.output;
    EXPECT_EQ(list.output.find("可继续"), std::string::npos) << list.output;
    auto resumed = test::RunProgram({"timeout", "20", test::Cli(), "resume"});
    EXPECT_EQ(resumed.exitCode, 2) << resumed.output;
    EXPECT_NE(resumed.output.find(unplanned), std::string::npos) << resumed.output;
    EXPECT_FALSE(fs::exists(dir / "out/已转码/a.mp4")) << resumed.output;
}

// Anything in the journal folder may be another program's: a FIFO, an empty or a foreign file
// named like a journal never holds the program (nothing opened waits), is said and passed over,
// and does not keep a plain `resume` from the newest journal that can go on.
TEST_F(CliResume, AFifoOrAnEmptyJournalNeitherHangsNorHidesAnOlderOne) {
    std::string output;
    ASSERT_TRUE(
        KillAt({test::Cli(), "convert", "--jobs", "1", "--out", dir / "out", dir / "videos"},
               "row-ended:1", output))
        << output;
    const std::string journal = core::ListJournals(journals).at(0);
    const std::string fifo = journals + "/99999999-fifo.jsonl";
    const std::string empty = journals + "/99999998-empty.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream{empty};

    auto list = test::RunProgramStdout({"timeout", "20", test::Cli(), "resume", "--list"});
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find(journal), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("可继续"), std::string::npos) << list.output;
    auto named = test::RunProgram({"timeout", "20", test::Cli(), "resume", fifo});
    EXPECT_EQ(named.exitCode, 2) << named.output;
    EXPECT_NE(named.output.find(fifo), std::string::npos) << named.output;

    auto resumed = test::RunProgramStdout({"timeout", "60", test::Cli(), "resume", "--json"});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
    int done = 0;
    for (std::size_t at = 0;
         (at = resumed.output.find("\"状态\":\"完成\"", at)) != std::string::npos; ++at)
        ++done;
    EXPECT_EQ(done, 3) << resumed.output;
    // The FIFO and the empty file are someone else's: they stay.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::exists(empty));
}

// A journal is outside input: `resume --list` shows one as resumable only when `resume` would go
// on with it, and for every other says the same reason the resume gives.
TEST(CliResumeList, AHostileOrInconsistentJournalIsListedAsNotResumableWithResumesReason) {
    test::TempDir dir;
    const std::string journals = dir / "state/Vantaro/batches";
    fs::create_directories(journals);
    fs::create_directories(dir / "videos");
    std::ofstream(dir / "videos/a.mp4") << "a";
    std::ofstream(dir / "victim.txt") << "someone's file";
    const std::string planned = dir / "out/已转码/a.mp4";
    struct Case {
        const char* name;
        std::string workingDirectory;
        std::string plannedOutput;
        std::string extraLine;
        const char* status;
        const char* reason;  // part of the refusal; empty for a journal that resumes
    };
    const core::JournalOutput victim{dir / "victim.txt", 14};
    const Case cases[] = {
        {"good", dir.Path().string(), planned, {}, "resumable", ""},
        {"plan-outside",
         dir.Path().string(),
         dir / "victim.txt",
         {},
         "not_resumable",
         "输出不是这一批处理会给的名字"},
        {"commit-outside", dir.Path().string(), planned, core::CommitLine({0, victim}),
         "not_resumable", "输出不是这一批处理会给的名字"},
        {"end-outside", dir.Path().string(), planned,
         core::RowEndLine({0, "完成", "", {}, {victim}}), "not_resumable",
         "输出不是这一批处理会给的名字"},
        {"row-out-of-range", dir.Path().string(), planned,
         core::RowEndLine({7, "完成", "", {}, {}}), "not_resumable", "批处理没有这一行"},
        {"no-folder", dir / "gone", planned, {}, "not_resumable", "无法进入批处理开始时的文件夹"},
    };
    std::map<std::string, const Case*> byPath;
    for (const auto& c : cases) {
        const std::string path = journals + "/20260101-000000-" + c.name + ".jsonl";
        std::ofstream journal(path);
        journal << core::BatchLine({"convert", {"--out", "out", "videos"}, c.workingDirectory}, 1)
                << "\n"
                << core::PlanLine("ffmpeg", {{dir / "videos/a.mp4", "a.mp4", 1, {c.plannedOutput}}})
                << "\n";
        if (!c.extraLine.empty()) journal << c.extraLine << "\n";
        byPath[path] = &c;
    }
    const std::vector<std::string> env = {"env",
                                          "LANGUAGE=",
                                          "LC_ALL=",
                                          "LC_MESSAGES=",
                                          "LANG=zh_CN.UTF-8",
                                          "XDG_STATE_HOME=" + dir / "state",
                                          "VANTARO_FFMPEG=" + test::FakeTool(),
                                          "timeout",
                                          "30",
                                          test::Cli()};
    auto with = [&env](std::vector<std::string> args) {
        args.insert(args.begin(), env.begin(), env.end());
        return args;
    };
    const auto list = test::RunProgramStdout(with({"resume", "--list", "--json"}));
    ASSERT_EQ(list.exitCode, 0) << list.output;
    std::size_t seen = 0;
    for (const auto& [path, c] : byPath) {
        SCOPED_TRACE(c->name);
        const auto at = list.output.find("{\"journal\":\"" + path + "\"");
        ASSERT_NE(at, std::string::npos) << list.output;
        const std::string entry = list.output.substr(at, list.output.find('}', at) - at);
        EXPECT_NE(entry.find(std::string("\"status\":\"") + c->status + "\""), std::string::npos)
            << entry;
        if (*c->reason == '\0') {
            EXPECT_NE(entry.find("\"reason\":null"), std::string::npos) << entry;
            continue;
        }
        ++seen;
        EXPECT_NE(entry.find(c->reason), std::string::npos) << entry;
        // The resume itself refuses the journal for the same reason, and writes nothing.
        const auto resumed = test::RunProgram(with({"resume", path}));
        EXPECT_EQ(resumed.exitCode, 2) << resumed.output;
        EXPECT_NE(resumed.output.find(c->reason), std::string::npos) << resumed.output;
        EXPECT_EQ(test::ReadAll(dir / "victim.txt"), "someone's file");
    }
    EXPECT_EQ(seen, std::size(cases) - 1);
    const auto table = test::RunProgramStdout(with({"resume", "--list"}));
    EXPECT_NE(table.output.find("无法继续"), std::string::npos) << table.output;
    EXPECT_NE(table.output.find("批处理没有这一行"), std::string::npos) << table.output;
    std::vector<std::string> english = with({"resume", "--list"});
    english[4] = "LANG=en_US.UTF-8";
    const auto englishTable = test::RunProgramStdout(english);
    EXPECT_NE(englishTable.output.find("not resumable"), std::string::npos) << englishTable.output;
}

}  // namespace vantaro
