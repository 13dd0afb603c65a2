// How the command-line tool takes its paths, its output root and its questions for help.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "test_support.h"

namespace vantaro {

namespace {

// Cli prepends the tool's path and is used where only the exit code or a message is checked.
// CliStdout is used where output is parsed as JSON or as help text.
test::ProgramResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), test::Cli());
    return test::RunProgram(args);
}

test::ProgramResult CliStdout(std::vector<std::string> args) {
    args.insert(args.begin(), test::Cli());
    return test::RunProgramStdout(args);
}

// The "文件名称" values of a JSON report, in order.
std::vector<std::string> ReportedNames(const std::string& json) {
    std::vector<std::string> names;
    // The value ends at the first quote, so from {"文件名称":"b.mp4",…} this yields "b.mp4".
    const std::regex name("\"文件名称\":\"([^\"]*)\"");
    for (std::sregex_iterator it(json.begin(), json.end(), name), end; it != end; ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

// These are the subcommands that write under an --out root. The unmakeable-root test walks exactly
// these.
const char* const kProcessingCommands[] = {"convert",  "effects", "watermark", "delogo",
                                           "subtitle", "clip",    "pip"};

}  // namespace

TEST(CliPaths, AFileIsConvertedAloneAndSeveralPathsFollowInTheOrderGiven) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "in");
    std::filesystem::create_directory(dir.Path() / "more");
    ASSERT_TRUE(test::MakeClip(dir / "in/a.mp4", 1) && test::MakeClip(dir / "in/b.mp4", 1) &&
                test::MakeClip(dir / "more/c.mp4", 1));
    const std::string root = dir / "out";

    // A single file as input: only b is reported and written, and no a.mkv shows that its folder
    // was not taken in.
    auto alone =
        CliStdout({"convert", "--format", "mkv", "--out", root, "--json", dir / "in/b.mp4"});
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
    EXPECT_EQ(ReportedNames(alone.output), std::vector<std::string>{"b.mp4"});
    EXPECT_TRUE(test::Probe(root + "/已转码/b.mkv").hasVideo);
    EXPECT_FALSE(std::filesystem::exists(root + "/已转码/a.mkv"));

    // Worked example: b.mp4, the folder more (c.mp4), a.mp4, then b.mp4 again are reported as b,
    // c, a. Argument order is kept and the repeated path is dropped.
    auto several = CliStdout({"convert", "--format", "mkv", "--out", root, "--json",
                              dir / "in/b.mp4", dir / "more", dir / "in/a.mp4", dir / "in/b.mp4"});
    EXPECT_EQ(several.exitCode, 0) << several.output;
    EXPECT_EQ(ReportedNames(several.output), (std::vector<std::string>{"b.mp4", "c.mp4", "a.mp4"}));
    EXPECT_TRUE(test::Probe(root + "/已转码/c.mkv").hasVideo);
    EXPECT_TRUE(test::Probe(root + "/已转码/a.mkv").hasVideo);

    // One missing path refuses them all.
    auto missing = Cli({"convert", "--out", root, dir / "in/a.mp4", dir / "in/gone.mp4"});
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find("gone.mp4"), std::string::npos) << missing.output;
}

TEST(CliPaths, EverySubcommandMakesAMissingOutputRoot) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    ASSERT_TRUE(test::MakeClip(dir / "clip.mp4", 1, 160, 120, true) &&
                test::MakeClip(dir / "inset.mp4", 1, 40, 30, false) &&
                test::RunProgram({test::Ffmpeg(), "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "color=red:size=20x10", "-frames:v", "1", dir / "logo.png"})
                        .exitCode == 0);
    std::ofstream(dir / "sub.ass")
        << "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, "
           "Fontsize, PrimaryColour\nStyle: Default,Arial,20,&H00FFFFFF\n\n[Events]\nFormat: "
           "Layer, Start, End, Style, Text\nDialogue: 0,0:00:00.00,0:00:01.00,Default,hi\n";
    struct Case {
        std::vector<std::string> args;
        const char* output;
    };
    const Case cases[] = {
        {{"convert"}, "已转码/clip.mp4"},
        {{"effects", "--recipe", "1"}, "短视频/clip_ok.mp4"},
        {{"watermark", "--logo", dir / "logo.png"}, "已添加图片/clip_logo.mp4"},
        {{"delogo", "--rect", "10:10:20:20"}, "已去除水印/clip_.mp4"},
        {{"subtitle", "--ass", dir / "sub.ass", "--encoder", "x264"}, "已加文字水印/clip_.mp4"},
        {{"clip", "--from", "00:00:00", "--to", "00:00:00.5"}, "已剪辑视频/clip_.mp4"},
        {{"pip", "--video", dir / "inset.mp4"}, "已画中画/clip_.mp4"},
    };
    for (const auto& c : cases) {
        // Each subcommand gets its own root, with a blank in its name, under new/, which does not
        // exist yet. One command's creation therefore cannot let another pass.
        const std::string root = dir / ("new/" + c.args[0] + " root");
        auto args = c.args;
        args.insert(args.end(), {"--out", root, dir / "clip.mp4"});
        auto run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << c.args[0] << "\n" << run.output;
        // The run must not print the path-error message, even though the root did not exist
        // before.
        EXPECT_EQ(run.output.find("地址错误"), std::string::npos) << run.output;
        EXPECT_TRUE(test::Probe(root + "/" + c.output).hasVideo) << c.args[0];
    }
}

TEST(CliPaths, AnOutputRootThatCannotBeMadeIsAUsageErrorNamingIt) {
    test::TempDir dir;
    { std::ofstream(dir / "clip.mp4") << "x"; }
    { std::ofstream(dir / "in the way") << "a file"; }
    // "in the way" is a regular file, so no folder can be created beneath it.
    const std::string root = dir / "in the way/root";
    for (const char* command : kProcessingCommands) {
        std::vector<std::string> args = {command};
        // What each must have besides: the root is all that is wrong.
        const std::map<std::string, std::vector<std::string>> required = {
            {"effects", {"--recipe", "1"}},
            {"watermark", {"--logo", dir / "clip.mp4"}},
            {"subtitle", {"--ass", dir / "clip.mp4"}},
            {"pip", {"--video", dir / "clip.mp4"}}};
        if (auto it = required.find(command); it != required.end()) {
            args.insert(args.end(), it->second.begin(), it->second.end());
        }
        args.insert(args.end(), {"--out", root, dir / "clip.mp4"});
        auto run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << command << "\n" << run.output;
        // The message must contain the full root path that could not be made.
        EXPECT_NE(run.output.find(root), std::string::npos) << command << "\n" << run.output;
    }
}

TEST(CliHelp, EverySubcommandAnswersHelpWithItsUsage) {
    const char* const commands[] = {"convert", "download", "effects", "watermark",
                                    "delogo",  "subtitle", "clip",    "pip",
                                    "probe",   "record",   "snapshot"};
    for (const char* command : commands) {
        // Both spellings must exit 0. The rfind(…, 0) == 0 test checks that the output starts with
        // "用法：vantaro-cli <command> ".
        for (const char* ask : {"--help", "-h"}) {
            auto run = CliStdout({command, ask});
            EXPECT_EQ(run.exitCode, 0) << command << " " << ask;
            EXPECT_EQ(run.output.rfind(std::string("用法：vantaro-cli ") + command + " ", 0), 0u)
                << run.output;
        }
    }
    // After "--" it is a path like any other.
    EXPECT_EQ(Cli({"clip", "--", "--help"}).exitCode, 2);
}

TEST(CliHelp, EffectsHelpListsTheRecipesByNumberWithTheirCaptions) {
    auto run = CliStdout({"effects", "--help"});
    ASSERT_EQ(run.exitCode, 0);
    // The list runs from its heading to the exit codes.
    const auto from = run.output.find("效果（--recipe");
    ASSERT_NE(from, std::string::npos) << run.output;
    // The slice runs from the heading up to "退出码：". If that marker is missing, find gives npos and
    // substr takes the rest of the output.
    const std::string list = run.output.substr(from, run.output.find("退出码：") - from);
    // A recipe line is a newline, padding, a number, two spaces and a caption that starts with a
    // non-space, e.g. "\n  14  横屏转竖屏上下背景模糊".
    const std::regex recipe("\n *([0-9]+)  (\\S[^\n]*)");
    std::vector<int> numbers;
    for (std::sregex_iterator it(list.begin(), list.end(), recipe), end; it != end; ++it) {
        numbers.push_back(std::stoi((*it)[1]));
    }
    ASSERT_EQ(numbers.size(), 29u) << run.output;
    // The recipes must run 1 to 29 in order, with no gap and no repeat.
    for (int i = 0; i < 29; ++i) EXPECT_EQ(numbers[static_cast<std::size_t>(i)], i + 1);
    for (const char* line :
         {"\n   1  视频左右翻转画面\n", "\n  14  横屏转竖屏上下背景模糊\n", "\n  29  视频调色\n"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
}

TEST(CliHelp, VersionIsTheProjectVersion) {
    auto run = CliStdout({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // regex_match must cover the whole output: a name, a version of at least two dotted numbers
    // such as 1.4 or 2.0.3, and one newline.
    EXPECT_TRUE(std::regex_match(run.output, std::regex("vantaro-cli [0-9]+(\\.[0-9]+)+\n")))
        << run.output;
}

}  // namespace vantaro
