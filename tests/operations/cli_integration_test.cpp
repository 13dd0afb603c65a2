#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace vantaro {

namespace {

// A folder with one 2 s clip, a logo, an inset video and a subtitle, and the CLI's output root.
class CliFixture {
  public:
    CliFixture() {
        std::filesystem::create_directory(dir.Path() / "in");
        made = test::MakeClip(dir / "in/main.mp4", 2, 320, 240, true) &&
               test::MakeClip(dir / "inset.mp4", 2, 100, 80, false) &&
               test::RunProgram({test::Ffmpeg(), "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                 "color=red:size=40x20", "-frames:v", "1", dir / "logo.png"})
                       .exitCode == 0;
        std::ofstream(dir / "sub.ass")
            << "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, "
               "Fontsize, PrimaryColour\nStyle: Default,Arial,20,&H00FFFFFF\n\n[Events]\nFormat: "
               "Layer, Start, End, Style, Text\nDialogue: 0,0:00:00.00,0:00:02.00,Default,hello\n";
    }
    test::ProgramResult Cli(std::vector<std::string> args) {
        args.insert(args.begin(), test::Cli());
        args.insert(args.end(), {"--out", dir.Path().string(), "--json", dir / "in/main.mp4"});
        return test::RunProgram(args);
    }
    test::TempDir dir;
    bool made = false;
};

}  // namespace

TEST(OperationsCli, EveryOperationCompletesItsRow) {
    CliFixture f;
    ASSERT_TRUE(f.made);
    struct Case {
        std::vector<std::string> args;
        std::string output;
        int width, height;
        double duration;
    };
    const Case cases[] = {
        {{"effects", "--recipe", "6,2"}, "短视频/main_ok.mp4", 240, 320, 2},
        {{"watermark", "--logo", f.dir / "logo.png"}, "已添加图片/main_logo.mp4", 320, 240, 2},
        {{"watermark", "--logo", f.dir / "logo.png", "--preset", "3"},
         "已添加图片/main_logo.mp4",
         320,
         240,
         2},
        {{"delogo", "--rect", "10:10:40:20", "--show"}, "已去除水印/main_.mp4", 320, 240, 2},
        {{"subtitle", "--ass", f.dir / "sub.ass", "--size", "160x120", "--fps", "12"},
         "已加文字水印/main_.mp4",
         160,
         120,
         2},
        {{"clip", "--from", "00:00:00.5", "--to", "00:00:01.5"},
         "已剪辑视频/main_.mp4",
         320,
         240,
         1},
        {{"pip", "--video", f.dir / "inset.mp4"}, "已画中画/main_.mp4", 320, 240, 2},
    };
    for (const Case& c : cases) {
        auto run = f.Cli(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args[0] << "\n" << run.output;
        EXPECT_NE(run.output.find("\"状态\":\"完成\""), std::string::npos) << run.output;
        auto probe = test::Probe(f.dir / c.output);
        EXPECT_EQ(probe.width, c.width) << c.args[0];
        EXPECT_EQ(probe.height, c.height) << c.args[0];
        EXPECT_NEAR(probe.duration, c.duration, 0.2) << c.args[0];
    }
}

TEST(OperationsCli, RefusalsAndBadTypedValues) {
    CliFixture f;
    ASSERT_TRUE(f.made);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {{"watermark"}, 2},                                 // no logo
        {{"subtitle", "--ass", ""}, 2},                     // empty subtitle path
        {{"subtitle", "--ass", f.dir / "missing.ass"}, 2},  // the copy fails
        {{"pip"}, 2},                                       // no inset video
        {{"effects", "--recipe", "30"}, 2},
        {{"subtitle", "--ass", f.dir / "sub.ass", "--encoder", "gpu"}, 2},
        // Typed values are checked before any row runs: never a filter or an option of the tool.
        {{"clip", "--from", "-vf", "--to", "abc"}, 2},
        {{"delogo", "--rect", "1,hflip:2:3"}, 2},
        {{"subtitle", "--ass", f.dir / "sub.ass", "--size", "huge"}, 2},
    };
    for (const Case& c : cases) {
        auto run = f.Cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << "\n" << run.output;
    }
    // A mistyped path is refused, not read as a drop of the videos beside it.
    auto run = test::RunProgram(
        {test::Cli(), "clip", "--out", f.dir.Path().string(), f.dir / "in/missing.mp4"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_FALSE(std::filesystem::exists(f.dir / "已剪辑视频/main_.mp4"));
}

// A cut that starts past the end of the video: the tool exits 0 and leaves a small file that
// holds no frame. The row fails and says why; no such file reaches the final name.
TEST(OperationsCli, ACutPastTheEndFailsForWantOfAPicture) {
    CliFixture f;
    ASSERT_TRUE(f.made);
    auto run = f.Cli({"clip", "--from", "00:01:00", "--to", "00:02:00"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("输出没有画面"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(f.dir / "已剪辑视频/main_.mp4"));
}

TEST(OperationsCli, ProbePrintsTheFrameSize) {
    CliFixture f;
    ASSERT_TRUE(f.made);
    auto run = test::RunProgramStdout({test::Cli(), "probe", f.dir / "in/main.mp4"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "width=320\nheight=240\n");
    // A path that is not there is a mistake in the command, said as such.
    auto missing = test::RunProgram({test::Cli(), "probe", f.dir / "none.mp4"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.output.find("width="), std::string::npos) << missing.output;
    EXPECT_NE(missing.output.find("找不到路径：" + f.dir / "none.mp4"), std::string::npos)
        << missing.output;
}

}  // namespace vantaro
