// The command-line program against a stand-in for the media tool, so that it runs wherever the
// program builds (also under Wine): its exit codes, its JSON report and its refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file_path.h"
#include "test_support.h"

namespace vantaro {

namespace {
test::ProgramResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), test::Cli());
    return test::RunProgram(args);
}
bool Exists(const std::string& path) {
    return std::filesystem::exists(platform::FilePath(path));
}
}  // namespace

TEST(CliWithFakeTool, ConvertsAFolderWithChineseNamesAndReportsRowsAsJson) {
    test::TempDir dir;
    for (const char* name : {"a.mp4", "视频 第1集.mp4"}) {
        std::ofstream(platform::FilePath(dir / name), std::ios::binary) << "not read by the fake";
    }
    test::SetEnvironment("VANTARO_FFMPEG", test::FakeTool());
    auto result = test::RunProgramStdout({test::Cli(), "convert", "--format", "mkv", "--out",
                                          dir.Path().string(), "--json", dir.Path().string()});
    test::SetEnvironment("VANTARO_FFMPEG", "");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(
        result.output.find("\"文件名称\":\"a.mp4\",\"时长\":\"00:00:02.00\",\"进度\":\"100%\""),
        std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("\"文件名称\":\"视频 第1集.mp4\""), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("\"状态\":\"完成\",\"原因\":\"\","), std::string::npos)
        << result.output;
    EXPECT_TRUE(Exists(dir / "已转码/a.mkv"));
    EXPECT_TRUE(Exists(dir / "已转码/视频 第1集.mkv"));
}

TEST(CliWithFakeTool, RefusalsAndUsageErrorsGiveExitTwo) {
    test::TempDir dir;
    // A video beside the missing path must not be taken up in its place.
    { std::ofstream(platform::FilePath(dir / "beside.mp4")) << "x"; }
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {
             Case{{"convert"}, "缺少 PATH"},
             Case{{"convert", "--format", "avi", dir.Path().string()},
                  "--format 取 mp4|flv|mkv|ts 之一，不能是：avi"},
             Case{{"convert", "--bogus", dir.Path().string()}, "未知的选项 --bogus"},
             Case{{"convert", "--out", dir.Path().string(), dir / "missing"}, "找不到路径"},
             // Named in the system's own separators, whichever the argument used.
             Case{{"convert", "--out", dir / "beside.mp4/root", dir.Path().string()}, "beside.mp4"},
             Case{{"nonsense"}, "未知的子命令：nonsense"},
             Case{{"convert", "--jobs", "many", dir.Path().string()},
                  "--jobs 取 0 到 1024 的整数，不能是：many"},
             Case{{"clip", "--jobs", "-1", dir / "beside.mp4"}, "--jobs 取 0 到 1024 的整数"},
             // A number out of range is refused, never wrapped into another one.
             Case{{"convert", "--stall-timeout", "4294968", dir.Path().string()},
                  "--stall-timeout 取 0 到 86400 的整数"},
             Case{{"clip", "--jobs=99999999999999999999", dir / "beside.mp4"},
                  "--jobs 取 0 到 1024"},
             Case{{"watermark", "--x-percent", "250", dir / "beside.mp4"},
                  "--x-percent 取 0 到 100 的整数，不能是：250"},
             Case{{"download", "--threads", "1e3", dir / "beside.mp4"},
                  "--threads 取 0 到 64 的整数"},
             Case{{"record", "--seconds", "0"}, "--seconds 取 1 到 86400 的整数"},
         }) {
        auto result = Cli(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.args.back() << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

}  // namespace vantaro
