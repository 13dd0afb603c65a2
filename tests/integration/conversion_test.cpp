/*
 * Tests the conversion operation on a real ffmpeg: how a retry plans its outputs around earlier
 * results, a batch that copies every dropped clip into each of four containers, a batch that keeps
 * its own rows while the list changes, the start checks, and the argument vector a conversion
 * runs. Everything goes through a core::ProcessingContext. DropImport fills its list, the controls
 * carry the output root, CheckConversionStart and PrepareBatchOutputs check and plan, and
 * context.batch runs a ConversionWorker until WaitUntilIdle. The fixture copies one clip under
 * names a shell would misread, so a command built through a shell would show up as a wrong output
 * or a "pwned" file.
 */
#include "operations/conversion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "core/drop_import.h"
#include "core/processing_batch.h"
#include "core/processing_context.h"
#include "operations/batch_outputs.h"
#include "test_support.h"

namespace vantaro::operations {

namespace {

// A folder of generated clips whose names a shell would misread.
const std::vector<std::string> kHostileNames = {
    "plain.mp4", "with blank.mp4",    "quote\"s'.mp4", "$(touch pwned).mp4",
    "`id`.mp4",  "-leading-dash.mp4", "中文名.mp4",    "new\nline.mp4"};

}  // namespace

// A retry pins the rows it runs: they alone are planned, and what the other rows committed stays
// theirs, so a retried row never takes the name of a done row's result.
TEST(RetryPlan, PinnedRowsArePlannedAloneAroundTheOtherRowsResults) {
    namespace fs = std::filesystem;
    test::TempDir videos;
    test::TempDir root;
    for (const char* name : {"a.mp4", "a.mkv", "b.ts"}) std::ofstream(videos / name) << "x";
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    core::DropImport(context.list, videos / "a.mp4");
    // This assertion shows that dropping one file took in its siblings as well, so the list holds
    // a.mp4, a.mkv and b.ts, and row 1 and row 2 share the stem "a" with row 0.
    ASSERT_EQ(context.list.Cell(1, core::kFileName), "a.mkv");
    // Row 1 was done by an earlier batch, at the name the rule gives rows 1 and 2 alike.
    const fs::path folder = root.Path() / kConversionFolder;
    fs::create_directory(folder);
    std::ofstream(folder / "a.mp4") << "done";
    // The recorded output goes to row 0. Its file exists on disk, so the planner must count the
    // name as taken rather than free.
    context.list.AddBatchOutput(0, (folder / "a.mp4").string());

    // The returned token is what UnpinBatch takes back. While rows are pinned, BatchRowCount
    // counts only them, and context.outputs is indexed by position in the batch, not by list row.
    const unsigned pin = context.list.PinBatchRows({1, 2});
    ASSERT_EQ(context.list.BatchRowCount(), 2);
    EXPECT_FALSE(
        PrepareBatchOutputs(context, root.Path().string(), ConversionOutputs(".mp4")).refusal);
    // Worked example: batch position 0 is a.mkv, whose rule name a.mp4 is row 0's recorded result,
    // so it gets "a (2).mp4". b.ts keeps its plain b.mp4.
    EXPECT_EQ(context.outputs.For(0, videos / "a.mkv"), (folder / "a (2).mp4").string());
    EXPECT_EQ(context.outputs.For(1, videos / "b.ts"), (folder / "b.mp4").string());
    context.list.UnpinBatch(pin);
    EXPECT_EQ(context.list.PinnedBatch(), 0u);
}

// SetUp makes one clip and copies it under every hostile name. The tests below expect that clip to
// be two seconds long and 160 wide.
class Conversion : public ::testing::Test {
  protected:
    void SetUp() override {
        if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
        std::filesystem::create_directory(videos_);
        ASSERT_TRUE(test::MakeClip(videos_ / "plain.mp4"));
        for (const auto& name : kHostileNames) {
            // copy_file with default options throws when the target exists, so the source name
            // itself is skipped.
            if (name != "plain.mp4")
                std::filesystem::copy_file(videos_ / "plain.mp4", videos_ / name);
        }
        std::filesystem::create_directory(root_);
    }
    test::TempDir dir_;
    // These members are initialised after dir_ because they are declared after it, so dir_.Path()
    // already exists when they are built. root_ has a blank in its name on purpose.
    std::filesystem::path videos_ = dir_.Path() / "videos";
    std::filesystem::path root_ = dir_.Path() / "out root";
};

TEST_F(Conversion, EveryRowOfEveryFormatIsCopiedIntoItsContainer) {
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    core::DropImport(context.list, videos_.string());
    ASSERT_EQ(context.list.RowCount(), static_cast<int>(kHostileNames.size()));
    context.controls.Set(kOutputRootControl, root_.string());

    // CheckConversionStart empties the duration column, as StartChecksRefuseBeforeAnythingRuns
    // shows. So the 00:00:02.00 read after each pass was written by that pass's own run.
    for (int format = 0; format < 4; ++format) {
        ASSERT_FALSE(CheckConversionStart(context, root_.string(), format));
        const std::string extension = *OutputExtension(format);
        ASSERT_TRUE(context.batch.Start(ConversionWorker(context, test::Ffmpeg(), extension), 1,
                                        context.list.RowCount()));
        context.batch.WaitUntilIdle();
        for (int row = 0; row < context.list.RowCount(); ++row) {
            const auto task = context.list.Row(row);
            EXPECT_EQ(task.cells[core::kStatus], core::status::kDone)
                << task.cells[core::kFileName];
            EXPECT_EQ(task.cells[core::kDuration], "00:00:02.00");
            // The expected path is rebuilt from the stem, so "new\nline.mp4" must come out as a
            // file whose name keeps the newline.
            const auto output =
                root_ / "已转码" / (core::FileStem(task.cells[core::kFileName]) + extension);
            auto probe = test::Probe(output.string());
            EXPECT_TRUE(probe.hasVideo && probe.hasAudio) << output;
            EXPECT_EQ(probe.width, 160);
            EXPECT_NEAR(probe.duration, 2.0, 0.2) << output;
        }
    }
    // "$(touch pwned).mp4" would create this file in the working directory or the video folder if
    // any shell expanded a command.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(videos_ / "pwned"));
}

// The user may drop another folder, or delete rows, while a batch runs: the batch goes on with
// the rows it started with and writes their planned outputs, and none of its updates reach the
// rows that now stand at their places.
TEST_F(Conversion, ABatchKeepsItsRowsWhenTheListIsReplacedOrThinnedMeanwhile) {
    const std::filesystem::path other = dir_.Path() / "other";
    std::filesystem::create_directory(other);
    for (const char* name : {"a1.mp4", "a2.mp4"}) {
        std::filesystem::copy_file(videos_ / "plain.mp4", other / name);
    }
    enum class Change { Drop, DeleteFirst };
    for (Change change : {Change::Drop, Change::DeleteFirst}) {
        SCOPED_TRACE(change == Change::Drop ? "drop" : "delete");
        test::NoticeRecorder notices;
        core::ProcessingContext context(notices, notices);
        core::DropImport(context.list, (videos_ / "plain.mp4").string());
        const auto started = context.list.Rows();
        context.controls.Set(kOutputRootControl, root_.string());
        ASSERT_FALSE(CheckConversionStart(context, root_.string(), 2));
        // Outputs of the previous loop pass are cleared. Otherwise the existence checks below
        // could pass on old files, and the taken names would change what gets planned.
        std::filesystem::remove_all(root_ / "已转码");
        std::filesystem::create_directory(root_ / "已转码");
        // Outputs are planned here, before the batch starts. These planned paths are what the
        // batch keeps writing after the list changes under it.
        ASSERT_FALSE(
            PrepareBatchOutputs(context, root_.string(), ConversionOutputs(".mkv")).refusal);
        // Mid-way through the first row's step, as a drop on the window would.
        std::once_flag once;
        // The console callback fires while the worker reports on its first row. call_once makes
        // the list change happen exactly once, in the middle of the batch.
        context.console = [&](std::string_view) {
            std::call_once(once, [&] {
                if (change == Change::Drop) {
                    core::DropImport(context.list, (other / "a1.mp4").string());
                } else {
                    context.list.DeleteRow(0);
                }
            });
        };
        ASSERT_TRUE(core::StartProcessingBatch(
            context, ConversionWorker(context, test::Ffmpeg(), ".mkv"), 1));
        context.batch.WaitUntilIdle();

        for (const auto& task : started) {
            EXPECT_TRUE(std::filesystem::exists(
                root_ / "已转码" / (core::FileStem(task.cells[core::kFileName]) + ".mkv")))
                << task.cells[core::kFileName];
        }
        const auto now = context.list.Rows();
        // The drop replaced the list with the folder of a1.mp4, which holds two rows. a1.mkv is
        // absent because a1 was never part of the batch, and both rows stay blank because no
        // update reached them.
        if (change == Change::Drop) {
            ASSERT_EQ(now.size(), 2u);
            EXPECT_FALSE(std::filesystem::exists(root_ / "已转码/a1.mkv"));
            for (const auto& task : now) {
                EXPECT_EQ(task.cells[core::kStatus], "") << task.cells[core::kFileName];
                EXPECT_EQ(task.cells[core::kProgress], "") << task.cells[core::kFileName];
            }
        } else {
            // After row 0 is deleted, every remaining row moved up one place and still shows done.
            // Updates followed the rows, not their old indices.
            ASSERT_EQ(now.size(), started.size() - 1);
            for (std::size_t i = 0; i < now.size(); ++i) {
                EXPECT_EQ(now[i].cells[core::kFileName], started[i + 1].cells[core::kFileName]);
                EXPECT_EQ(now[i].cells[core::kStatus], core::status::kDone);
            }
        }
    }
}

TEST_F(Conversion, StartChecksRefuseBeforeAnythingRuns) {
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    // Empty list: the notice, and the output folder is the only thing created.
    auto refusal = CheckConversionStart(context, root_.string(), 0);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->icon, core::NoticeIcon::Information);
    // The refusal for an empty list comes after the output folder was made, so the check creates
    // 已转码 before it looks at the list.
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "已转码"));

    core::DropImport(context.list, videos_.string());
    // A duration set by hand lets the next, refused check show that it clears durations regardless
    // of its outcome.
    context.list.SetCell(0, core::kDuration, "00:00:02.00");
    refusal = CheckConversionStart(context, (dir_.Path() / "missing").string(), 0);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "当前下载路径不存在！");
    EXPECT_EQ(refusal->icon, core::NoticeIcon::Error);
    EXPECT_EQ(context.list.Cell(0, core::kDuration), "");  // emptied before the root check

    // A format of -1 means none is chosen. The root now exists, so the format check is the one
    // that refuses.
    refusal = CheckConversionStart(context, root_.string(), -1);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "请选择输出格式！");
    EXPECT_EQ(refusal->icon, core::NoticeIcon::Warning);
}

TEST(ConversionCommand, TheCommandCopiesBothStreamsAndOverwrites) {
    // The arguments are tool, input, root, stem and extension. The output is always
    // root/已转码/stem+extension, after a fixed -threads 10 and -y.
    EXPECT_EQ(BuildConversionCommand("/opt/ff", "/v/clip.mp4", "/out", "clip", ".ts"),
              (std::vector<std::string>{"/opt/ff", "-threads", "10", "-y", "-i", "/v/clip.mp4",
                                        "-c:v", "copy", "-c:a", "copy", "/out/已转码/clip.ts"}));
    // A relative root never turns into an option.
    EXPECT_EQ(BuildConversionCommand("ff", "-x.mp4", "-out", "-x", ".mp4").back(),
              "./-out/已转码/-x.mp4");
}

}  // namespace vantaro::operations
