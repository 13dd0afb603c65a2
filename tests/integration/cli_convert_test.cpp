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
    EXPECT_NE(result.output.find("\"状态\":\"完成\",\"原因\":\"\"}]}"), std::string::npos);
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

TEST(CliConvert, RefusalsAndUsageErrorsGiveExitTwo) {
    test::TempDir dir;
    // A video beside the missing path must not be taken up in its place.
    { std::ofstream(dir / "beside.mp4") << "x"; }
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {
             Case{{"convert"}, "usage"},
             Case{{"convert", "--format", "avi", dir.Path().string()}, ""},
             Case{{"convert", "--bogus", dir.Path().string()}, "unknown option"},
             Case{{"convert", "--out", dir.Path().string(), dir / "missing"}, "找不到路径"},
             Case{{"convert", "--out", dir / "beside.mp4/root", dir.Path().string()},
                  dir / "beside.mp4/root"},
             Case{{"nonsense"}, "unknown command"},
             Case{{"convert", "--jobs", "many", dir.Path().string()}, "--jobs takes"},
             Case{{"clip", "--jobs", "-1", dir / "beside.mp4"}, "--jobs takes"},
         }) {
        auto result = Cli(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.args.back() << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

}  // namespace vantaro
