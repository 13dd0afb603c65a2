// The command-line tool is an interface that scripts rely on: its exit codes, its JSON keys and
// its refusals are checked through the real program.
#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace vantaro {

namespace {
test::ProgramResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), test::Cli());
    return test::RunProgram(args);
}
}  // namespace

TEST(CliConvert, ConvertsAFolderAndReportsRowsAsJson) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    ASSERT_TRUE(test::MakeClip(dir / "a.mp4"));
    auto result = test::RunProgramStdout({test::Cli(), "convert", "--format", "mkv", "--out",
                                          dir.Path().string(), "--json", dir / "a.mp4"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("{\"rows\":[{\"ID\":\"1\",\"视频目录\":"), std::string::npos)
        << result.output;
    EXPECT_NE(
        result.output.find("\"文件名称\":\"a.mp4\",\"时长\":\"00:00:02.00\",\"进度\":\"100%\""),
        std::string::npos);
    EXPECT_NE(result.output.find("\"状态\":\"完成\",\"原因\":\"\","), std::string::npos);
    EXPECT_TRUE(test::Probe(dir / "已转码/a.mkv").hasVideo);
}

TEST(CliConvert, ARowThatFailsGivesExitOne) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    { std::ofstream(dir / "broken.mp4") << "not a video"; }
    auto result = Cli({"convert", "--out", dir.Path().string(), dir.Path().string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("数据无效"), std::string::npos) << result.output;
}

}  // namespace vantaro
