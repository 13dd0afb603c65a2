#include "operations/conversion.h"

#include <gtest/gtest.h>

#include "core/drop_import.h"
#include "core/processing_context.h"
#include "test_support.h"

namespace vantaro::operations {

namespace {

// A folder of generated clips whose names a shell would misread.
const std::vector<std::string> kHostileNames = {
    "plain.mp4", "with blank.mp4",    "quote\"s'.mp4", "$(touch pwned).mp4",
    "`id`.mp4",  "-leading-dash.mp4", "中文名.mp4",    "new\nline.mp4"};

}  // namespace

class Conversion : public ::testing::Test {
  protected:
    void SetUp() override {
        if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
        std::filesystem::create_directory(videos_);
        ASSERT_TRUE(test::MakeClip(videos_ / "plain.mp4"));
        for (const auto& name : kHostileNames) {
            if (name != "plain.mp4")
                std::filesystem::copy_file(videos_ / "plain.mp4", videos_ / name);
        }
        std::filesystem::create_directory(root_);
    }
    test::TempDir dir_;
    std::filesystem::path videos_ = dir_.Path() / "videos";
    std::filesystem::path root_ = dir_.Path() / "out root";
};

TEST_F(Conversion, EveryRowOfEveryFormatIsCopiedIntoItsContainer) {
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    core::DropImport(context.list, videos_.string());
    ASSERT_EQ(context.list.RowCount(), static_cast<int>(kHostileNames.size()));
    context.controls.Set(kOutputRootControl, root_.string());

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
            const auto output =
                root_ / "已转码" / (core::FileStem(task.cells[core::kFileName]) + extension);
            auto probe = test::Probe(output.string());
            EXPECT_TRUE(probe.hasVideo && probe.hasAudio) << output;
            EXPECT_EQ(probe.width, 160);
            EXPECT_NEAR(probe.duration, 2.0, 0.2) << output;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(videos_ / "pwned"));
}

TEST_F(Conversion, StartChecksRefuseBeforeAnythingRuns) {
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    // Empty list: the notice, and the output folder is the only thing created.
    auto refusal = CheckConversionStart(context, root_.string(), 0);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->icon, core::NoticeIcon::Information);
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "已转码"));

    core::DropImport(context.list, videos_.string());
    context.list.SetCell(0, core::kDuration, "00:00:02.00");
    refusal = CheckConversionStart(context, (dir_.Path() / "missing").string(), 0);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "当前下载路径不存在！");
    EXPECT_EQ(refusal->icon, core::NoticeIcon::Error);
    EXPECT_EQ(context.list.Cell(0, core::kDuration), "");  // emptied before the root check

    refusal = CheckConversionStart(context, root_.string(), -1);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "请选择输出格式！");
    EXPECT_EQ(refusal->icon, core::NoticeIcon::Warning);
}

TEST(ConversionCommand, TheCommandCopiesBothStreamsAndOverwrites) {
    EXPECT_EQ(BuildConversionCommand("/opt/ff", "/v/clip.mp4", "/out", "clip", ".ts"),
              (std::vector<std::string>{"/opt/ff", "-threads", "10", "-y", "-i", "/v/clip.mp4",
                                        "-c:v", "copy", "-c:a", "copy", "/out/已转码/clip.ts"}));
    // A relative root never turns into an option.
    EXPECT_EQ(BuildConversionCommand("ff", "-x.mp4", "-out", "-x", ".mp4").back(),
              "./-out/已转码/-x.mp4");
}

}  // namespace vantaro::operations
