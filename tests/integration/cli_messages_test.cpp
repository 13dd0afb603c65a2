// How vantaro-cli speaks to a person at a terminal: refusals in the GNU manner (the program's
// name first, a pointer to the help last, exit code 2), its help in the interface language, and
// rows side by side unless asked otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <thread>

#include "test_support.h"

namespace vantaro {

namespace {

// The program in an interface language, with no media tool to be found unless one is given.
test::ProgramResult CliIn(const std::string& language, const std::vector<std::string>& args,
                          const std::string& tool = "") {
    std::vector<std::string> argv = {"env", "LANGUAGE=" + language, "VANTARO_FFMPEG=" + tool};
    if (tool.empty()) argv.push_back("PATH=/nonexistent");
    argv.push_back(test::Cli());
    argv.insert(argv.end(), args.begin(), args.end());
    return test::RunProgram(argv);
}

bool HasCjk(const std::string& text) {
    // Every CJK ideograph and full-width mark is a three-byte UTF-8 sequence from E3 to E9.
    for (unsigned char c : text) {
        if (c >= 0xE3 && c <= 0xE9) return true;
    }
    return false;
}

}  // namespace

TEST(CliMessages, ARefusalNamesTheProgramSaysWhatIsWrongAndPointsToTheHelp) {
    test::TempDir dir;
    { std::ofstream(dir / "clip.mp4") << "x"; }
    { std::ofstream(dir / "in the way") << "a file"; }
    struct Case {
        std::vector<std::string> args;
        std::string command;  // named by the hint; empty: the program's own help
        std::string english;  // part of the English message
        std::string chinese;  // part of the Chinese one
    };
    const Case cases[] = {
        {{"convert", "--format", "avi", dir / "clip.mp4"},
         "convert",
         "--format takes one of mp4|flv|mkv|ts, not: avi",
         "--format 取 mp4|flv|mkv|ts 之一，不能是：avi"},
        // Said before the tool is looked for: no tool can be found here.
        {{"effects", dir / "clip.mp4"}, "effects", "Missing --recipe", "缺少 --recipe"},
        {{"effects", "--recipe", "30", dir / "clip.mp4"}, "effects", "1 to 29", "1 到 29"},
        {{"probe", dir / "gone.mp4"},
         "probe",
         "No such path: " + dir / "gone.mp4",
         "找不到路径：" + dir / "gone.mp4"},
        {{"clip"}, "clip", "Missing PATH", "缺少 PATH"},
        {{"convert", "--jobs", "x", dir / "clip.mp4"},
         "convert",
         "--jobs takes a whole number from 0 to 1024, not: x",
         "--jobs 取 0 到 1024 的整数，不能是：x"},
        {{"convert", "--out", dir / "in the way/root", dir / "clip.mp4"},
         "convert",
         "Cannot create the output folder: " + dir / "in the way/root (",
         "无法创建输出目录：" + dir / "in the way/root（"},
        {{"frobnicate"}, "", "Unknown subcommand: frobnicate", "未知的子命令：frobnicate"},
    };
    for (const auto& c : cases) {
        const std::string help =
            c.command.empty() ? "vantaro-cli --help" : "vantaro-cli " + c.command + " --help";
        struct Answer {
            const char* language;
            std::string message, hint;
        };
        const Answer answers[] = {{"en_US", c.english, "\nTry '" + help + "'.\n"},
                                  {"zh_CN", c.chinese, "\n请运行 '" + help + "' 查看用法。\n"}};
        for (const auto& a : answers) {
            auto run = CliIn(a.language, c.args);
            EXPECT_EQ(run.exitCode, 2) << run.output;
            EXPECT_EQ(run.output.rfind("vantaro-cli: ", 0), 0u) << run.output;
            EXPECT_NE(run.output.find(a.message), std::string::npos) << run.output;
            EXPECT_NE(run.output.find(a.hint), std::string::npos) << run.output;
            // Names are shown as they are; the program's own words and brackets are English.
            if (a.language == std::string("en_US")) {
                EXPECT_FALSE(HasCjk(run.output)) << run.output;
            }
        }
    }
}

TEST(CliMessages, AProbeThatReadsNoFrameSizeSaysSoAndPrintsNoEmptySize) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    { std::ofstream(dir / "not a video.mp4") << "just text"; }
    ASSERT_TRUE(test::MakeClip(dir / "clip.mp4", 1, 64, 48, false));
    auto video = CliIn("en_US", {"probe", dir / "clip.mp4"}, test::Ffmpeg());
    EXPECT_EQ(video.exitCode, 0) << video.output;
    EXPECT_NE(video.output.find("width=64\nheight=48\n"), std::string::npos) << video.output;
    auto text = CliIn("en_US", {"probe", dir / "not a video.mp4"}, test::Ffmpeg());
    EXPECT_EQ(text.exitCode, 1) << text.output;
    EXPECT_EQ(text.output.find("width="), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Cannot read the frame size: " + dir / "not a video.mp4"),
              std::string::npos)
        << text.output;
}

TEST(CliMessages, TheProgramsHelpListsTheSharedOptionsAndTheExitCodesButNotTheInternalOnes) {
    auto help = CliIn("en_US", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* shown :
         {"vantaro-cli SUBCOMMAND --help", "--jobs N", "--stall-timeout S", "--slurm", "--job-dir",
          "--partition", "--max-parallel", "--sbatch-arg", "\n  0 ", "\n  1 ", "\n  2 ", "\n  129 ",
          "\n  130 ", "\n  143 ", "slurm-status", "slurm-cancel"}) {
        EXPECT_NE(help.output.find(shown), std::string::npos) << shown << "\n" << help.output;
    }
    EXPECT_EQ(help.output.find("run-row"), std::string::npos) << help.output;
    EXPECT_FALSE(HasCjk(help.output)) << help.output;
    EXPECT_NE(CliIn("zh_CN", {"--help"}).output.find("退出码："), std::string::npos);
}

TEST(CliMessages, EverySubcommandsHelpFollowsTheInterfaceLanguage) {
    const char* const commands[] = {
        "convert", "download", "effects", "watermark", "delogo",       "subtitle",    "clip",
        "pip",     "probe",    "record",  "snapshot",  "slurm-status", "slurm-cancel"};
    for (const char* command : commands) {
        auto english = CliIn("en_US", {command, "--help"});
        EXPECT_EQ(english.exitCode, 0) << command;
        EXPECT_EQ(english.output.rfind(std::string("usage: vantaro-cli ") + command, 0), 0u)
            << english.output;
        // A line that says what the subcommand does, beyond its usage and exit codes.
        EXPECT_TRUE(std::regex_search(english.output, std::regex("\n\n[A-Z][a-z]+s [^\n]+\n")))
            << english.output;
        auto chinese = CliIn("zh_CN", {command, "--help"});
        EXPECT_EQ(chinese.output.rfind(std::string("用法：vantaro-cli ") + command, 0), 0u)
            << chinese.output;
        EXPECT_NE(chinese.output.find("退出码："), std::string::npos) << chinese.output;
    }
    // The recipes' captions too: English words, by number.
    const std::string help = CliIn("en_US", {"effects", "--help"}).output;
    const auto from = help.find("recipes (--recipe");
    ASSERT_NE(from, std::string::npos) << help;
    const std::string list = help.substr(from, help.find("exit codes:") - from);
    const std::regex recipe("\n *([0-9]+)  ([^\n]*)");
    int recipes = 0;
    for (std::sregex_iterator it(list.begin(), list.end(), recipe), end; it != end; ++it) {
        ++recipes;
        EXPECT_FALSE(HasCjk((*it)[2])) << (*it)[0];
        EXPECT_FALSE((*it)[2].str().empty()) << (*it)[0];
    }
    EXPECT_EQ(recipes, 29) << help;
}

TEST(CliMessages, RowsRunSideBySideUnlessOneAtATimeIsAsked) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor core";
    test::TempDir dir;
    std::filesystem::create_directories(dir / "in");
    std::filesystem::create_directories(dir / "started");
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        std::ofstream(dir / (std::string("in/") + name)) << "x";
    // A tool that marks its start, then waits (ten seconds at most) to see another row's mark:
    // it says "together" only when two rows ran at the same time.
    const std::string tool = dir / "tool";
    std::ofstream(tool) << "#!/bin/sh\ntouch \"" << dir / "started"
                        << "/$$\"\n"
                        << "for i in $(seq 100); do\n"
                        << "  [ $(ls \"" << dir / "started"
                        << "\" | wc -l) -ge 2 ] && "
                        << "{ echo together >> \"" << dir / "log"
                        << "\"; exit 1; }\n"
                        << "  sleep 0.1\ndone\nexit 1\n";
    ::chmod(tool.c_str(), 0755);
    auto run = CliIn("en_US", {"convert", "--out", dir / "out", dir / "in"}, tool);
    EXPECT_EQ(run.exitCode, 1) << run.output;  // the tool writes nothing
    std::ifstream log(dir / "log");
    std::string first;
    EXPECT_TRUE(std::getline(log, first) && first == "together") << run.output;
}

}  // namespace vantaro
