// What a batch does to the files around it, through vantaro-cli on the real ffmpeg: no row
// writes over an input or another row's result, nothing half-written keeps a final name, and
// a row is "完成" only when its output is really there.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "posix_support.h"
#include "test_support.h"

namespace vantaro {

namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Names in a folder, hidden ones included.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A subtitle of one line for the first second.
constexpr const char* kSubtitleScript =
    "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize, "
    "PrimaryColour\nStyle: Default,Arial,20,&H00FFFFFF\n\n[Events]\nFormat: Layer, Start, End, "
    "Style, Text\nDialogue: 0,0:00:00.00,0:00:01.00,Default,hi\n";

test::ProgramResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), test::Cli());
    return test::RunProgram(args);
}

// vantaro-cli with its tool replaced by a script (a stand-in that misbehaves as a tool may).
test::ProgramResult CliWithTool(const std::string& tool, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", "VANTARO_FFMPEG=" + tool, test::Cli()});
    return test::RunProgram(args);
}

std::string Script(const test::TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

}  // namespace

// x.flv and x.mkv in one folder: each of the seven operations gives both rows a result of their
// own, the second one numbered, and says so.
TEST(OutputSafety, SameStemRowsKeepBothResultsInEveryOperation) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / "in");
    fs::create_directory(dir.Path() / "out");
    ASSERT_TRUE(test::MakeClip(dir / "in/x.flv", 1, 160, 120, true));
    ASSERT_TRUE(test::MakeClip(dir / "in/x.mkv", 1, 160, 120, true));
    ASSERT_TRUE(test::MakeClip(dir / "inset.mp4", 1, 64, 48, false));
    ASSERT_EQ(test::RunProgram({test::Ffmpeg(), "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                "color=red:size=20x10", "-frames:v", "1", dir / "logo.png"})
                  .exitCode,
              0);
    std::ofstream(dir / "sub.ass") << kSubtitleScript;
    struct Case {
        std::vector<std::string> args;
        std::string folder;
        std::string first, second;
    };
    const Case cases[] = {
        {{"convert"}, "已转码", "x.mp4", "x (2).mp4"},
        {{"effects", "--recipe", "1"}, "短视频", "x_ok.mp4", "x_ok (2).mp4"},
        {{"watermark", "--logo", dir / "logo.png", "--preset", "1"},
         "已添加图片",
         "x_logo.mp4",
         "x_logo (2).mp4"},
        {{"delogo", "--rect", "10:10:20:20"}, "已去除水印", "x_.mp4", "x_ (2).mp4"},
        {{"subtitle", "--ass", dir / "sub.ass", "--encoder", "x264"},
         "已加文字水印",
         "x_.mp4",
         "x_ (2).mp4"},
        {{"clip", "--from", "0", "--to", "0.5"}, "已剪辑视频", "x_.mp4", "x_ (2).mp4"},
        {{"pip", "--video", dir / "inset.mp4"}, "已画中画", "x_.mp4", "x_ (2).mp4"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--out", dir / "out", "--json", dir / "in"});
        auto run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << c.args[0] << "\n" << run.output;
        EXPECT_EQ(Count(run.output, "\"状态\":\"完成\""), 2) << c.args[0];
        EXPECT_NE(run.output.find("改为 " + c.second), std::string::npos) << run.output;
        const std::string folder = dir / ("out/" + c.folder);
        EXPECT_EQ(Names(folder), (std::vector<std::string>{c.second, c.first})) << c.args[0];
        EXPECT_TRUE(test::Probe(folder + "/" + c.first).hasVideo) << c.args[0];
        EXPECT_TRUE(test::Probe(folder + "/" + c.second).hasVideo) << c.args[0];
    }
}

// The subtitle copy is a working file in a private folder of the run (under $XDG_RUNTIME_DIR),
// never in the program's folder; the folder goes when the run ends, and so does one that a
// killed run left, while folders that are not the program's, or whose run still lives, stay.
TEST(OutputSafety, WorkingFilesLiveInAPrivateFolderOfTheRun) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / "in");
    fs::create_directory(dir.Path() / "runtime");
    ASSERT_TRUE(test::MakeClip(dir / "in/x.mp4", 1));
    std::ofstream(dir / "sub.ass") << kSubtitleScript;
    const std::string runtime = dir / "runtime";
    fs::create_directory(runtime + "/vantaro-run-99999998");  // a killed run's
    std::ofstream(runtime + "/vantaro-run-99999998/zm.ass") << "old";
    fs::create_directory(runtime + "/vantaro-run-1");  // its process runs
    fs::create_directory(runtime + "/vantaro-run-x");  // not the program's
    auto run = test::RunProgram({"/usr/bin/env", "XDG_RUNTIME_DIR=" + runtime, test::Cli(),
                                 "subtitle", "--ass", dir / "sub.ass", "--encoder", "x264", "--out",
                                 dir / "out", "--json", dir / "in"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Names(runtime), (std::vector<std::string>{"vantaro-run-1", "vantaro-run-x"}));
    EXPECT_TRUE(test::Probe(dir / "out/已加文字水印/x_.mp4").hasVideo);
    EXPECT_FALSE(fs::exists(fs::path(test::Cli()).parent_path() / "zm.ass"));
}

// Where no $XDG_RUNTIME_DIR is set the working folders live in the shared temporary folder, where
// a name of the program's may be another user's folder or a link: the clean-up of abandoned
// folders takes only this user's own folders, never what a link leads to.
TEST(OutputSafety, InTheSharedTemporaryFolderOnlyThisUsersAbandonedFoldersGo) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / "in");
    ASSERT_TRUE(test::MakeClip(dir / "in/x.mp4", 1));
    std::ofstream(dir / "sub.ass") << kSubtitleScript;
    const std::string shared = dir / "tmp";
    fs::create_directory(shared);
    fs::create_directory(dir / "elsewhere");
    std::ofstream(dir / "elsewhere/keep.txt") << "kept";
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string name;
        bool stays;
        std::function<void(const std::string&)> make;
    };
    const auto folderWithFile = [](const std::string& path) {
        fs::create_directory(path);
        std::ofstream(path + "/zm.ass") << "old";
    };
    const std::vector<Case> cases = {
        {"vantaro-run-99999998", false, folderWithFile},    // this user's, its run killed
        {"vantaro-run-99999997-2", false, folderWithFile},  // the same, under a numbered name
        {"vantaro-run-99999996", true,
         [&](const std::string& path) { fs::create_directory_symlink(dir / "elsewhere", path); }},
        {"vantaro-run-99999995", true,
         [&](const std::string& path) {  // another user's: only root can make one here
             folderWithFile(path);
             ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
             ASSERT_EQ(::lchown((path + "/zm.ass").c_str(), 65534, 65534), 0);
         }},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        if (c.name == "vantaro-run-99999995" && !root) {
            std::cerr << "not root: the case of another user's folder is left out\n";
            continue;
        }
        c.make(shared + "/" + c.name);
        if (c.stays) expected.push_back(c.name);
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> argv = {
        "/usr/bin/env", "-u",        "XDG_RUNTIME_DIR", "TMPDIR=" + shared, test::Cli(),
        "subtitle",     "--ass",     dir / "sub.ass",   "--encoder",        "x264",
        "--out",        dir / "out", "--json",          dir / "in"};
    if (root) {
        // Another user's folder under this very run's own name: the shell makes it for its own
        // id, which the program keeps (env and the program replace the shell).
        argv.insert(argv.begin(),
                    {"/bin/sh", "-c",
                     "f=\"$0/vantaro-run-$$\"; mkdir \"$f\" && echo theirs >\"$f/zm.ass\" && "
                     "chown -R 65534:65534 \"$f\" && exec \"$@\"",
                     shared});
    }
    auto run = test::RunProgram(argv);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(test::Probe(dir / "out/已加文字水印/x_.mp4").hasVideo) << run.output;
    auto names = Names(shared);
    if (root) {
        // The one name the run's own: another user's folder, left as it was.
        std::vector<std::string> theirs;
        std::set_difference(names.begin(), names.end(), expected.begin(), expected.end(),
                            std::back_inserter(theirs));
        ASSERT_EQ(theirs.size(), 1u) << run.output;
        EXPECT_EQ(theirs[0].rfind("vantaro-run-", 0), 0u) << theirs[0];
        std::ifstream kept(shared + "/" + theirs[0] + "/zm.ass");
        std::string text;
        std::getline(kept, text);
        EXPECT_EQ(text, "theirs");
        names.erase(std::find(names.begin(), names.end(), theirs[0]));
        EXPECT_TRUE(fs::exists(shared + "/vantaro-run-99999995/zm.ass"));
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Names(dir / "elsewhere"), std::vector<std::string>{"keep.txt"});
}

// A stem long enough that a hidden name of full length would not fit is written all the same
// (the hidden part gives way); a result whose own name does not fit fails with the system's
// words in its reason.
TEST(OutputSafety, LongNamesAreWrittenOrSayWhyNot) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / "in");
    const std::string fits(240, 'a');
    const std::string tooLong(251, 'b');  // with "_ok.mp4" past the 255 bytes of a name
    ASSERT_TRUE(test::MakeClip(dir / ("in/" + fits + ".mp4"), 1));
    ASSERT_TRUE(test::MakeClip(dir / ("in/" + tooLong + ".mp4"), 1));
    auto run = Cli({"effects", "--recipe", "1", "--out", dir / "out", "--json", dir / "in"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(Count(run.output, "\"状态\":\"完成\""), 1) << run.output;
    EXPECT_NE(run.output.find("File name too long"), std::string::npos) << run.output;
    EXPECT_EQ(Names(dir / "out/短视频"), std::vector<std::string>{fits + "_ok.mp4"});
}

// Converting 已转码 into its own parent: the sources there are inputs, never outputs.
TEST(OutputSafety, ASourceInsideTheOutputFolderIsNeverWrittenOver) {
    test::TempDir dir;
    const std::string folder = dir / "已转码";
    fs::create_directory(folder);
    ASSERT_TRUE(test::MakeClip(folder + "/x.mp4", 3));
    ASSERT_TRUE(test::MakeClip(folder + "/x.mkv", 1));
    const auto sourceSize = fs::file_size(folder + "/x.mp4");
    auto run = Cli({"convert", "--out", dir.Path().string(), "--json", folder});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(fs::file_size(folder + "/x.mp4"), sourceSize);
    EXPECT_NEAR(test::Probe(folder + "/x.mp4").duration, 3, 0.2);
    EXPECT_NEAR(test::Probe(folder + "/x (2).mp4").duration, 3, 0.2);
    EXPECT_NEAR(test::Probe(folder + "/x (3).mp4").duration, 1, 0.2);
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"x (2).mp4", "x (3).mp4", "x.mkv", "x.mp4"}));
}

// A full disk: ffmpeg 5.1 says so and may still exit 0; the row fails with the reason and leaves
// no file behind, under any name.
TEST(OutputSafety, AFullDiskFailsTheRowAndLeavesNothing) {
    test::TempDir dir;
    // Raw pictures: a short clip far bigger than the volume.
    const std::string input = dir / "big.mkv";
    ASSERT_EQ(test::RunProgram({test::Ffmpeg(), "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                "testsrc=size=320x240:rate=25:duration=2", "-c:v", "rawvideo",
                                "-pix_fmt", "yuv420p", input})
                  .exitCode,
              0);
    ASSERT_GT(fs::file_size(input), 2u * 1024 * 1024);
    test::TmpfsMount full(dir / "full", "size=2m");
    if (!full.Mounted()) GTEST_SKIP() << "this machine refuses a tmpfs mount";
    auto run = Cli({"convert", "--format", "mkv", "--out", dir / "full", "--json", input});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("\"状态\":\"失败\",\"原因\":\"磁盘空间不足\""), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("少于输入的总大小"), std::string::npos);  // warned before starting
    EXPECT_EQ(Names(dir / "full/已转码"), std::vector<std::string>{});
}

// A tool ended by a signal it did not ask for, a tool that says nothing: the row fails with the
// reason and nothing half-written is left.
TEST(OutputSafety, AKilledOrSilentToolLeavesNoFile) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / "in");
    fs::create_directory(dir.Path() / "out");
    ASSERT_TRUE(test::MakeClip(dir / "in/x.mp4", 3));
    // The real tool, killed with SIGKILL once it has written part of its output.
    const std::string killed = Script(dir, "killed.sh",
                                      "for last; do :; done\n\"" + test::Ffmpeg() +
                                          "\" \"$@\" &\n"
                                          "pid=$!\n"
                                          "for i in $(seq 1 100); do\n"
                                          "  [ -n \"$(find \"$(dirname \"$last\")\" -name '.*' "
                                          "-size +0 2>/dev/null)\" ] && break\n"
                                          "  sleep 0.05\n"
                                          "done\n"
                                          "kill -9 $pid\nwait $pid\n");
    const std::string silent = Script(dir, "silent.sh", "sleep 60\n");
    struct Case {
        std::string tool;
        std::vector<std::string> options;
        std::string reason;
    };
    const Case cases[] = {
        {killed, {}, "工具被信号 9 结束"},
        {silent, {"--stall-timeout", "1"}, "无响应"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"effects", "--recipe", "14"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"--out", dir / "out", "--json", dir / "in/x.mp4"});
        auto run = CliWithTool(c.tool, args);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("\"状态\":\"失败\""), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        EXPECT_EQ(Names(dir / "out/短视频"), std::vector<std::string>{}) << c.tool;
    }
}

// An output folder that cannot be made or written refuses the start, naming it (exit 2).
TEST(OutputSafety, AnOutputFolderThatCannotBeWrittenRefusesTheStart) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / "in");
    fs::create_directory(dir.Path() / "out");
    ASSERT_TRUE(test::MakeClip(dir / "in/x.mp4", 1));
    std::ofstream(dir / "afile") << "x";
    auto run = Cli({"clip", "--out", dir / "afile", dir / "in/x.mp4"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // The root under a file is refused before any folder is tried, naming it.
    EXPECT_NE(run.output.find(dir / "afile"), std::string::npos) << run.output;

    // Permission bits do not stop the superuser the tests run as; a read-only mount does.
    test::TmpfsMount readOnly(dir / "ro", "size=1m");
    if (!readOnly.Mounted()) GTEST_SKIP() << "this machine refuses a tmpfs mount";
    fs::create_directory(dir / "ro/已剪辑视频");
    ASSERT_TRUE(readOnly.MakeReadOnly());
    run = Cli({"clip", "--out", dir / "ro", dir / "in/x.mp4"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("输出文件夹无法写入：" + dir / "ro/已剪辑视频"), std::string::npos)
        << run.output;
    run = Cli({"convert", "--out", dir / "ro", dir / "in/x.mp4"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("无法创建输出文件夹：" + dir / "ro/已转码"), std::string::npos)
        << run.output;
}

// Recipes 1, 26 and 29 with a cut past the end of a one-second clip: 26 writes no picture and
// fails, so the chain ends there, but the flipped picture of step 1 stays as the row's result and
// the step is named.
TEST(OutputSafety, AFailedEffectStepKeepsTheWorkBeforeIt) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / "in");
    fs::create_directory(dir.Path() / "out");
    ASSERT_TRUE(test::MakeClip(dir / "in/quiet.mp4", 1, 160, 120, false));
    auto run = Cli({"effects", "--recipe", "1,26,29", "--cut", "5", "--out", dir / "out",
                    dir / "in/quiet.mp4"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("「前后剪切」这一步没有完成"), std::string::npos) << run.output;
    EXPECT_EQ(Names(dir / "out/短视频"), std::vector<std::string>{"quiet_ok.mp4"});
    auto probe = test::Probe(dir / "out/短视频/quiet_ok.mp4");
    EXPECT_TRUE(probe.hasVideo);
    EXPECT_NEAR(probe.duration, 1, 0.2);
}

// Honest reading: a name that carries "Duration: " sets nothing, and probe refuses a FIFO
// instead of waiting on it for ever.
TEST(OutputSafety, ANameCannotSetTheDurationAndAFifoIsRefused) {
    test::TempDir dir;
    const std::string name = "a Duration: 00:00:01.00, start b.mp4";
    fs::create_directory(dir.Path() / "in");
    fs::create_directory(dir.Path() / "out");
    ASSERT_TRUE(test::MakeClip(dir / ("in/" + name), 3));
    auto run = Cli({"convert", "--out", dir / "out", "--json", dir / ("in/" + name)});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\"时长\":\"00:00:03.00\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"进度\":\"100%\""), std::string::npos) << run.output;

    ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
    run = Cli({"probe", dir / "pipe.mp4"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("不是普通文件"), std::string::npos) << run.output;
}

}  // namespace vantaro
