// The command-line tool is an interface that scripts rely on: its exit codes, its JSON keys and
// its refusals are checked through the real program.
#include <gtest/gtest.h>

#include <filesystem>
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

TEST(CliConvert, OtherVideoTypesAreCountedUnlessAllVideoTypesListsThem) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "in");
    ASSERT_TRUE(test::MakeClip(dir / "in/a.mp4", 1));
    ASSERT_TRUE(test::MakeClip(dir / "in/b.mov", 1));
    auto result = Cli({"convert", "--format", "mkv", "--out", dir / "out", dir / "in"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(
        result.output.find("未列出的其他格式视频，加 --all-video-types 可列出：1（.mov × 1）"),
        std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "out/已转码/b.mkv"));

    result =
        Cli({"convert", "--format", "mkv", "--out", dir / "out", "--all-video-types", dir / "in"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("未列出"), std::string::npos) << result.output;
    EXPECT_TRUE(test::Probe(dir / "out/已转码/b.mkv").hasVideo);
}

}  // namespace vantaro
