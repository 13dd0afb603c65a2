/*
 * Tests the batch journal in four ways: its text form as ReadJournalText reads it back, the
 * per-row resume choice DecideResume makes from recorded ends and current file sizes, the
 * ResumePlan check that a journal names only files the planner planned, and the on-disk
 * BatchJournal with its per-process lock, reopen, pruning and staged-file cleanup. Journal text is
 * built with BatchLine, PlanLine, RowEndLine and CommitLine and parsed back, so each test pins
 * down what the reader keeps from those lines. Apart from the file tests, disk state comes from
 * lambdas that look paths up in a map.
 */
#include "core/batch_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/journal_resume.h"
#include "core/staged_output.h"
#include "platform/durable_file.h"
#include "platform/file_path.h"
#include "platform/file_system.h"
#include "test_support.h"

namespace vantaro::core {

namespace fs = std::filesystem;

namespace {

// Builds a parsed journal from process 41 with a two-row plan: inputs of 10 and 20 bytes, one
// output each. Each DecideResume case takes a fresh copy and overwrites only row 0's end.
JournalContents TwoRowPlan() {
    JournalBatch batch{"convert", {"--out", "结果", "视频"}, "/batches"};
    std::string text = BatchLine(batch, 41);
    text += PlanLine("/usr/bin/ffmpeg", {{"/v/a.mp4", "a.mp4", 10, {"/o/a.mkv"}},
                                         {"/v/b.mp4", "b.mp4", 20, {"/o/b.mkv"}}});
    return ReadJournalText(text);
}

// Binary mode keeps bytes exactly as written, so the length can be compared with wholeBytes.
std::string ReadAll(const std::string& path) {
    std::ifstream file(platform::FilePath(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(BatchJournalText, ReadsBackWhatWasWrittenAndPassesOverATornLastLine) {
    JournalBatch batch{"convert", {"--out", "结果", "视频"}, "/batches"};
    std::string text = BatchLine(batch, 41) +
                       PlanLine("/usr/bin/ffmpeg", {{"/v/a.mp4", "a.mp4", 10, {"/o/a.mkv"}}});
    text += RowEndLine({0, "失败", "工具退出码 1", {"1", "/v/a.mp4"}, {{"/o/a.mkv", -1}}});
    text += RowEndLine({0, "完成", "", {"1", "/v/a.mp4"}, {{"/o/a.mkv", 7}}});
    // Length of the complete lines only; wholeBytes must stay at this value whatever part of the
    // torn line follows.
    const std::size_t whole = text.size();
    const std::string torn = RowEndLine({0, "完成", "", {}, {}});
    // Cut at every place inside the last line: the lines before it always read the same.
    for (std::size_t cut = 1; cut < torn.size(); ++cut) {
        // The cut runs from 1 to one short of the full line, so every strict prefix of the final
        // line is tried and none of them is complete.
        JournalContents contents = ReadJournalText(text + torn.substr(0, cut));
        ASSERT_TRUE(contents.hasBatch);
        EXPECT_EQ(contents.batch.command, "convert");
        EXPECT_EQ(contents.batch.arguments, batch.arguments);
        EXPECT_EQ(contents.batch.workingDirectory, "/batches");
        EXPECT_EQ(contents.writers, std::vector<long>{41});
        // Rows come from the plan line alone, so there is one row even with several ends.
        ASSERT_EQ(contents.rows.size(), 1u);
        EXPECT_EQ(contents.rows[0].outputs, std::vector<std::string>{"/o/a.mkv"});
        // Row 0 has two ends; the later one replaces the failed one.
        EXPECT_EQ(contents.ends.at(0).status, "完成");
        EXPECT_EQ(contents.ends.at(0).outputs, (std::vector<JournalOutput>{{"/o/a.mkv", 7}}));
        // One failed end and one done end for row 0 give a count of 1, so the failed end is not
        // counted.
        EXPECT_EQ(contents.completions.at(0), 1);
        EXPECT_EQ(contents.wholeBytes, whole);
    }
}

TEST(DecideResume, RunsAgainWhatIsNotDoneOrNoLongerThereAndSaysWhenAnInputChanged) {
    struct Case {
        const char* name;
        std::optional<JournalRowEnd> end;
        // Paths present on disk, mapped to their size; any path missing from the map does not
        // exist.
        std::map<std::string, long long> files;
        RowResume::Action action;
        const char* reason;
    };
    const JournalRowEnd done{0, "完成", "", {}, {{"/o/a.mkv", 7}}};
    const JournalRowEnd failed{0, "失败", "x", {}, {{"/o/a.mkv", -1}}};
    // A done row stays done while its output keeps the recorded size, even if its input is gone.
    // Otherwise it runs again. An input that is missing, or whose size differs from the planned 10
    // bytes, gives InputChanged with a reason.
    const Case cases[] = {
        {"done, output kept", done, {{"/o/a.mkv", 7}}, RowResume::Action::Done, ""},
        {"done, input gone since", done, {{"/o/a.mkv", 7}}, RowResume::Action::Done, ""},
        {"done, output gone", done, {{"/v/a.mp4", 10}}, RowResume::Action::Run, ""},
        {"done, output resized",
         done,
         {{"/v/a.mp4", 10}, {"/o/a.mkv", 3}},
         RowResume::Action::Run,
         ""},
        {"failed", failed, {{"/v/a.mp4", 10}}, RowResume::Action::Run, ""},
        {"never ended", std::nullopt, {{"/v/a.mp4", 10}}, RowResume::Action::Run, ""},
        {"input gone", std::nullopt, {}, RowResume::Action::InputChanged, "已不存在"},
        {"input resized",
         failed,
         {{"/v/a.mp4", 11}},
         RowResume::Action::InputChanged,
         "原 10 字节，现 11 字节"},
    };
    for (const Case& c : cases) {
        JournalContents journal = TwoRowPlan();
        // Row 1 never gets an end, and only row 0's decision is asserted.
        if (c.end) journal.ends[0] = *c.end;
        auto decisions =
            DecideResume(journal, [&](const std::string& path) -> std::optional<FileId> {
                auto it = c.files.find(path);
                if (it == c.files.end()) return std::nullopt;
                // Only the fourth field varies here; it carries the mapped size.
                return FileId{1, 2, 3, it->second, true};
            });
        ASSERT_EQ(decisions.size(), 2u) << c.name;
        EXPECT_EQ(decisions[0].action, c.action) << c.name;
        // Finding an empty string always succeeds, so cases with "" accept any reason.
        EXPECT_NE(decisions[0].reason.find(c.reason), std::string::npos)
            << c.name << decisions[0].reason;
    }
    // No plan (an older version's journal, stopped while listing or planning): nothing to decide.
    EXPECT_TRUE(
        DecideResume(ReadJournalText(BatchLine({"clip", {}, "/"}, 1)), [](const std::string&) {
            // Every path exists here, yet with no plan line the result is still empty.
            return FileId{1, 2, 3, 1, true};
        }).empty());
}

// A journal is outside input: resume checks every name it asks for against the planner's plan of
// its rows, refuses a line that asks for anything else (naming the line), and lets an output
// replace only the very file its row recorded as written; anything else at a planned name is
// someone else's.
TEST(ResumePlan, TheJournalIsOnlyAWishListForThePlannersNames) {
    // ownAFile carries the same 1, 20, 300 and size 7 that ownA recorded. The cases below change
    // one of these, or the last flag, to stand for another file, a grown file or a folder.
    const JournalOutput ownA{"/o/a.mkv", 7, true, 1, 20, 300};
    const FileId ownAFile{1, 20, 300, 7, true};
    struct Case {
        const char* what;
        std::vector<std::string> plannedA;  // row 1's outputs as the plan line says
        std::string rowLines;               // after the plan line (line 3 on)
        std::map<std::string, FileId> files;
        const char* refusal;  // "" when accepted; else a part of the refusal
        bool replacesA;       // accepted: whether row 1's output may replace what is there
    };
    // Writes a done end for the given row with the given outputs.
    auto done = [](int row, std::vector<JournalOutput> outputs) {
        return RowEndLine({row, "完成", "", {}, std::move(outputs)});
    };
    const Case cases[] = {
        {"nothing written yet; a file at a planned name is someone else's",
         {"/o/a.mkv"},
         "",
         {{"/o/a.mkv", FileId{1, 21, 5, 4, true}}},
         "",
         false},
        {"the row's own file, as written",
         {"/o/a.mkv"},
         done(0, {ownA}),
         {{"/o/a.mkv", ownAFile}},
         "",
         true},
        {"the row's own file, committed and killed before the row's end",
         {"/o/a.mkv"},
         CommitLine({0, ownA}),
         {{"/o/a.mkv", ownAFile}},
         "",
         true},
        {"a commit at /etc/hostname",
         {"/o/a.mkv"},
         CommitLine({0, {"/etc/hostname", 5}}),
         {},
         ".jsonl:3：/etc/hostname",
         false},
        {"the row's own file, grown since",
         {"/o/a.mkv"},
         done(0, {ownA}),
         {{"/o/a.mkv", FileId{1, 20, 301, 9, true}}},
         "",
         false},
        {"another file at the name since",
         {"/o/a.mkv"},
         done(0, {ownA}),
         {{"/o/a.mkv", FileId{1, 22, 300, 7, true}}},
         "",
         false},
        {"a folder at the name since",
         {"/o/a.mkv"},
         done(0, {ownA}),
         {{"/o/a.mkv", FileId{1, 20, 300, 7, false}}},
         "",
         false},
        {"an older journal, without identities",
         {"/o/a.mkv"},
         done(0, {{"/o/a.mkv", 7}}),
         {{"/o/a.mkv", ownAFile}},
         "",
         false},
        {"committed under a numbered name",
         {"/o/a.mkv"},
         done(0, {{"/o/a (2).mkv", 7}}),
         {},
         "",
         false},
        {"an output that is another row's input",
         {"/v/b.mp4"},
         "",
         {},
         ".jsonl:2：/v/b.mp4",
         false},
        {"an output outside the output folder",
         {"/home/u/precious.mp4"},
         "",
         {},
         ".jsonl:2：/home/u/precious.mp4",
         false},
        {"a row done at /etc/hostname",
         {"/o/a.mkv"},
         done(1, {{"/etc/hostname", 5}}),
         {{"/etc/hostname", FileId{1, 9, 9, 5, true}}},
         ".jsonl:3：/etc/hostname",
         false},
        {"a row number past every int",
         {"/o/a.mkv"},
         "{\"row\":{\"index\":4294967297,\"status\":\"完成\",\"outputs\":[]}}\n",
         {},
         ".jsonl:3：4294967297",
         false},
        {"a row the batch does not have",
         {"/o/a.mkv"},
         done(2, {{"/o/c.mkv", 1}}),
         {},
         ".jsonl:3",
         false},
    };
    for (const Case& c : cases) {
        // Only row 0's planned outputs vary per case, through the plan line. The planner's plan
        // below always says /o/a.mkv, so any other name in the journal is refused.
        std::string text = BatchLine({"convert", {}, "/"}, 1) +
                           PlanLine("ffmpeg", {{"/v/a.mp4", "a.mp4", 10, c.plannedA},
                                               {"/v/b.mp4", "b.mp4", 20, {"/o/b.mkv"}}}) +
                           c.rowLines;
        const JournalContents journal = ReadJournalText(text);
        // The planner's plan of the journal's rows, as PlanOutputs gives it now.
        std::vector<RowOutputs> plan = {
            {"/v/a.mp4", {"/o/a.mkv"}, {}, {FileId{1, 21, 5, 4, true}}, 10},
            {"/v/b.mp4", {"/o/b.mkv"}, {}, {std::nullopt}, 20}};
        // Kept so the test can check that ResumePlan never changes the planned paths, whether it
        // refuses or accepts.
        const auto before = plan;
        const std::string refusal =
            ResumePlan(journal, "/s/j.jsonl", plan, [&](const std::string& path) {
                auto it = c.files.find(path);
                return it == c.files.end() ? std::nullopt : std::optional<FileId>(it->second);
            });
        // A non-empty refusal text marks a case that must be refused.
        if (*c.refusal) {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
            EXPECT_EQ(plan[0].paths, before[0].paths) << c.what;
            continue;
        }
        EXPECT_EQ(refusal, "") << c.what;
        EXPECT_EQ(plan[0].paths, before[0].paths) << c.what;
        EXPECT_EQ(plan[0].found[0].has_value(), c.replacesA) << c.what;
        // Row 1 has no recorded output, so nothing at its name may be replaced.
        EXPECT_FALSE(plan[1].found[0].has_value()) << c.what;
    }
    // A journal stopped before its plan (an older version made one at the start) goes on with
    // nothing.
    std::vector<RowOutputs> none;
    // With no plan line, ResumePlan gives the refusal text in place of an empty string.
    EXPECT_NE(ResumePlan(ReadJournalText(BatchLine({"convert", {}, "/"}, 1)), "/s/j.jsonl", none)
                  .find("没有计划"),
              std::string::npos);
}

TEST(BatchJournalFile, OneProcessHoldsItAndAReopenCutsATornLine) {
    test::TempDir dir;
    std::string error;
    // Create makes a new journal in the folder and holds its lock until it is destroyed.
    auto journal = BatchJournal::Create(dir / "batches", {"convert", {"v"}, "/"}, &error);
    ASSERT_TRUE(journal) << error;
    EXPECT_TRUE(JournalBusy(journal->Path()));
    bool busy = false;
    // A second open fails even from the same process; busy tells a held lock apart from other
    // failures.
    EXPECT_FALSE(BatchJournal::Reopen(journal->Path(), &error, &busy));
    EXPECT_TRUE(busy);
    EXPECT_NE(error.find("另一个进程"), std::string::npos);

    journal->WritePlan("ffmpeg", {{"/v/a.mp4", "a.mp4", 1, {"/o/a.mkv"}}});
    journal->RowEnded({0, "失败", "x", {}, {}});
    const std::string path = journal->Path();
    // Destroying the journal releases its lock.
    journal.reset();
    EXPECT_FALSE(JournalBusy(path));
    {
        // Appends a partial row line, as a crash during a write would leave.
        std::ofstream(platform::FilePath(path), std::ios::app | std::ios::binary)
            << "{\"row\":{\"ind";
    }

    auto reopened = BatchJournal::Reopen(path, &error, &busy);
    ASSERT_TRUE(reopened) << error;
    // The row ends written before the torn tail are all kept.
    EXPECT_EQ(reopened->Earlier().ends.at(0).status, "失败");
    EXPECT_EQ(reopened->Earlier().writers.size(), 1u);
    reopened->RowEnded({0, "完成", "", {}, {}});
    // Flushed so the file read back holds the new end.
    reopened->Flush();
    JournalContents after = ReadJournalText(ReadAll(path));
    EXPECT_EQ(after.ends.at(0).status, "完成");
    // Create and Reopen each record the writing process, so this process appears twice.
    EXPECT_EQ(after.writers,
              (std::vector<long>{platform::CurrentProcessId(), platform::CurrentProcessId()}));
    // The torn tail was cut at reopen, so the complete lines make up the whole file.
    EXPECT_EQ(after.wholeBytes, ReadAll(path).size());
    reopened->Remove();
    EXPECT_FALSE(fs::exists(platform::FilePath(path)));
}

TEST(BatchJournalFile, PruningKeepsTheNewestAndEveryRunningOne) {
    test::TempDir dir;
    const std::string folder = dir / "batches";
    fs::create_directories(platform::FilePath(folder));
    for (int i = 0; i < 5; ++i) {
        // Five journals holding only a blank line; the asserted order below lists the
        // highest-numbered name first.
        std::ofstream(platform::FilePath(folder + "/2026010" + std::to_string(i) + "-x.jsonl"))
            << "\n";
    }
    std::string error;
    auto running = BatchJournal::Reopen(folder + "/20260100-x.jsonl", &error);
    EXPECT_FALSE(running);  // no batch line: not a journal to go on with
    // Taking the lock directly marks the oldest journal as running.
    auto oldest = platform::AppendOnlyFile::Open(folder + "/20260100-x.jsonl", false);
    ASSERT_TRUE(oldest && oldest->TryLock());
    // Keeps the two newest plus the locked one, so three of the five remain.
    PruneJournals(folder, 2);
    auto left = ListJournals(folder);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_NE(left[0].find("20260104"), std::string::npos);
    EXPECT_NE(left[1].find("20260103"), std::string::npos);
    EXPECT_NE(left[2].find("20260100"), std::string::npos);
}

TEST(RemoveLeftStagedFiles, TakesOnlyTheHiddenFilesOfTheJournalsOwnWriters) {
    test::TempDir dir;
    const std::string out = dir / "out";
    fs::create_directories(platform::FilePath(out));
    // This process stands for the journal's writer; a hidden name of another process, a name
    // that only looks like one, and a file of the user's stay.
    const long self = platform::CurrentProcessId();
    // The hidden staged name this process would use for a.mkv; it contains "-pid-".
    const std::string own =
        platform::PathText(platform::FilePath(TemporaryOutputPath(out + "/a.mkv")).filename());
    std::string stranger = own;
    const std::string pid = "-" + std::to_string(self) + "-";
    // Changes the pid to one whose text begins with this pid, so the match must cover the whole
    // number.
    stranger.replace(stranger.find(pid), pid.size(), "-" + std::to_string(self) + "0-");
    // own.substr(1) drops the name's first character, so it only looks like a staged name.
    for (const std::string& name : {own, stranger, own.substr(1), std::string(".other")}) {
        std::ofstream(platform::FilePath(out + "/" + name)) << "x";
    }
    // The journal records this process as its only writer and plans a.mkv in the output folder.
    JournalContents journal =
        ReadJournalText(BatchLine({"convert", {}, "/"}, self) +
                        PlanLine("ffmpeg", {{"/v/a.mp4", "a.mp4", 1, {out + "/a.mkv"}}}));
    // The count of removed files; only this writer's staged file for the planned output goes.
    EXPECT_EQ(RemoveLeftStagedFiles(journal), 1);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(platform::FilePath(out)))
        left.insert(platform::PathText(entry.path().filename()));
    EXPECT_EQ(left, (std::set<std::string>{stranger, own.substr(1), ".other"}));
}

}  // namespace vantaro::core
