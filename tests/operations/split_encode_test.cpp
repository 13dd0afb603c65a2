#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "platform/process.h"
#include "test_support.h"

namespace vantaro {

namespace {

// What the comparison of a split result with a whole one needs of a file.
struct Streams {
    long long videoFrames = -1;
    double videoStart = 0;
    double audioStart = 0;
    bool audio = false;
    double duration = 0;
    int keyFrames = 0;
    std::set<long long> keyAt;  // the frame numbers of the key frames
};

Streams Look(const std::string& path) {
    Streams streams;
    auto result = test::RunProgramStdout(
        {test::Ffprobe(), "-v", "error", "-show_entries",
         "stream=codec_type,start_time:frame=media_type,key_frame:format=duration", "-of",
         "compact=p=0:nk=0", path});
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, '|');) {
            const auto eq = part.find('=');
            if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
        }
        if (fields.count("media_type")) {
            if (fields["media_type"] != "video") continue;
            streams.videoFrames = std::max(streams.videoFrames, 0LL) + 1;
            if (fields["key_frame"] == "1") {
                ++streams.keyFrames;
                streams.keyAt.insert(streams.videoFrames - 1);
            }
        } else if (fields["codec_type"] == "video") {
            streams.videoStart = std::atof(fields["start_time"].c_str());
        } else if (fields["codec_type"] == "audio") {
            streams.audioStart = std::atof(fields["start_time"].c_str());
            streams.audio = true;
        } else if (fields.count("duration")) {
            streams.duration = std::atof(fields["duration"].c_str());
        }
    }
    return streams;
}

double Ssim(const std::string& a, const std::string& b) {
    auto result = test::RunProgram({test::Ffmpeg(), "-hide_banner", "-nostats", "-i", a, "-i", b,
                                    "-lavfi", "[0:v][1:v]ssim", "-f", "null", "-"});
    const auto at = result.output.rfind("All:");
    return at == std::string::npos ? 0 : std::atof(result.output.c_str() + at + 4);
}

// A 4 s clip with a scene change and a tone; a logo and a subtitle file.
class SplitFixture {
  public:
    SplitFixture() {
        std::filesystem::create_directory(dir.Path() / "in");
        made = test::RunProgram({test::Ffmpeg(),
                                 "-hide_banner",
                                 "-loglevel",
                                 "error",
                                 "-y",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "gradients=s=320x180:r=25:d=4:speed=0.01",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "sine=frequency=440:duration=4",
                                 "-vf",
                                 "drawbox=enable='gte(t,2.1)':c=red:t=fill",
                                 "-c:v",
                                 "libx264",
                                 "-preset",
                                 "ultrafast",
                                 "-pix_fmt",
                                 "yuv420p",
                                 "-c:a",
                                 "aac",
                                 "-shortest",
                                 dir / "in/main.mp4"})
                       .exitCode == 0 &&
               test::RunProgram({test::Ffmpeg(), "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                 "color=white:size=40x20", "-frames:v", "1", dir / "logo.png"})
                       .exitCode == 0;
        std::ofstream(dir / "sub.ass")
            << "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, "
               "Fontsize, PrimaryColour\nStyle: Default,Arial,20,&H00FFFFFF\n\n[Events]\nFormat: "
               "Layer, Start, End, Style, Text\nDialogue: 0,0:00:01.00,0:00:02.50,Default,hello\n";
    }
    test::ProgramResult Cli(std::vector<std::string> args, const std::string& root) {
        args.insert(args.begin(), test::Cli());
        args.insert(args.end(), {"--out", root, "--json", dir / "in/main.mp4"});
        return test::RunProgram(args);
    }
    test::TempDir dir;
    bool made = false;
};

struct Case {
    std::vector<std::string> args;
    std::string output;
};

}  // namespace

// Every recipe and operation that may be split gives, split into three slices, the result it gives
// whole: the same frames, length and sound offset, and the same picture.
TEST(SplitEncode, EverySplittableStepGivesTheWholeResult) {
    SplitFixture f;
    ASSERT_TRUE(f.made);
    std::vector<Case> cases;
    for (int recipe : {1, 2, 3, 4, 6, 7, 8, 9, 14, 16, 17, 18, 21, 22, 25, 27, 29}) {
        cases.push_back({{"effects", "--recipe", std::to_string(recipe)}, "短视频/main_ok.mp4"});
    }
    cases.push_back({{"watermark", "--logo", f.dir / "logo.png"}, "已添加图片/main_logo.mp4"});
    cases.push_back(
        {{"watermark", "--logo", f.dir / "logo.png", "--preset", "3"}, "已添加图片/main_logo.mp4"});
    cases.push_back({{"delogo", "--rect", "10:10:40:20"}, "已去除水印/main_.mp4"});
    cases.push_back(
        {{"subtitle", "--ass", f.dir / "sub.ass", "--encoder", "x264", "--size", "128x72"},
         "已加文字水印/main_.mp4"});

    std::atomic<std::size_t> next{0};
    std::vector<std::string> failures(cases.size());
    auto work = [&] {
        for (std::size_t i; (i = next++) < cases.size();) {
            const Case& c = cases[i];
            const std::string whole = f.dir / ("w" + std::to_string(i));
            const std::string split = f.dir / ("s" + std::to_string(i));
            auto args = c.args;
            auto w = f.Cli(args, whole);
            args.insert(args.end(), {"--split", "3"});
            auto s = f.Cli(args, split);
            std::ostringstream failure;
            if (w.exitCode != 0 || s.exitCode != 0) {
                failure << "exit " << w.exitCode << "/" << s.exitCode << "\n" << s.output;
                failures[i] = failure.str();
                continue;
            }
            const Streams a = Look(whole + "/" + c.output);
            const Streams b = Look(split + "/" + c.output);
            const double frame = 1.0 / 25;
            if (a.videoFrames <= 0 || a.videoFrames != b.videoFrames)
                failure << " frames " << a.videoFrames << " vs " << b.videoFrames;
            if (std::abs(a.duration - b.duration) > frame)
                failure << " duration " << a.duration << " vs " << b.duration;
            if (a.audio != b.audio || !b.audio ||
                std::abs((a.audioStart - a.videoStart) - (b.audioStart - b.videoStart)) > frame)
                failure << " sound offset " << a.audioStart - a.videoStart << " vs "
                        << b.audioStart - b.videoStart;
            // Each slice's encoder begins with a key frame of its own, at frames 33 and 66 of the
            // 100: the split took place.
            if (!b.keyAt.count(33) || !b.keyAt.count(66) || a.keyAt.count(33))
                failure << " key frames " << a.keyFrames << " vs " << b.keyFrames;
            const double ssim = Ssim(whole + "/" + c.output, split + "/" + c.output);
            if (ssim < 0.995) failure << " SSIM " << ssim;
            std::printf("%s %s: SSIM %.4f, key frames %d / %d\n", c.args[0].c_str(),
                        c.args[c.args.size() > 2 ? 2 : 0].c_str(), ssim, a.keyFrames, b.keyFrames);
            failures[i] = failure.str();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back(work);
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string name;
        for (const auto& arg : cases[i].args) name += arg + " ";
        EXPECT_EQ(failures[i], "") << name;
    }
}

// A step that cannot be split runs whole with --split, and a split row that fails leaves no
// result and no hidden file, as a whole row does.
TEST(SplitEncode, UnsplittableStepsRunWholeAndFailuresLeaveNothing) {
    SplitFixture f;
    ASSERT_TRUE(f.made);
    const std::string root = f.dir / "out";
    auto reverse = f.Cli({"effects", "--recipe", "10", "--split", "3"}, root);
    EXPECT_EQ(reverse.exitCode, 0) << reverse.output;
    const Streams reversed = Look(root + "/短视频/main_ok.mp4");
    EXPECT_EQ(reversed.videoFrames, 100);
    // Whole: one encoder, no key frame of a slice.
    EXPECT_FALSE(reversed.keyAt.count(33) && reversed.keyAt.count(66));

    // A logo that is no picture fails every slice.
    std::ofstream(f.dir / "bad.png") << "not a picture";
    const std::string failed = f.dir / "failed";
    auto bad = f.Cli({"watermark", "--logo", f.dir / "bad.png", "--split", "3"}, failed);
    auto whole = f.Cli({"watermark", "--logo", f.dir / "bad.png"}, f.dir / "failed-whole");
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    // The row ends with the status a whole run gives (the reason is the failed slice's words).
    auto statusOf = [](const std::string& output) {
        const auto at = output.find("\"状态\":\"");
        return at == std::string::npos ? std::string()
                                       : output.substr(at, output.find("\",", at) - at);
    };
    EXPECT_EQ(statusOf(bad.output), statusOf(whole.output)) << bad.output;
    EXPECT_NE(statusOf(bad.output), "\"状态\":\"完成\"");
    for (const auto& [name, contents] : test::FilesUnder(failed)) {
        ADD_FAILURE() << "left behind: " << name;
    }
    EXPECT_EQ(f.Cli({"effects", "--recipe", "1", "--split", "x"}, root).exitCode, 2);
}

// A stop of a split row ends all its slices and leaves nothing under its folder; a kill ends its
// tools with the program, and a resume then finishes the row.
TEST(SplitEncode, StopKillAndResumeOfASplitRow) {
    test::TempDir dir;
    ASSERT_TRUE(test::MakeClip(dir / "long.mp4", 10, 640, 360));
    test::ScopedEnvironment state("XDG_STATE_HOME", dir / "state");
    const std::string out = dir / "out";
    const std::vector<std::string> argv = {
        test::Cli(), "effects", "--recipe", "14",     "--split",
        "3",         "--out",   out,        "--json", dir / "long.mp4"};
    for (int signal : {SIGINT, SIGKILL}) {
        std::string error;
        auto cli = platform::ChildProcess::Spawn(argv, {}, &error);
        ASSERT_TRUE(cli) << error;
        std::string output;
        std::vector<long> tools;
        char buffer[4096];
        for (long n; (n = cli->Read(buffer, sizeof buffer)) > 0;) {
            output.append(buffer, static_cast<std::size_t>(n));
            if (tools.empty() && output.find("正在转码...") != std::string::npos) {
                // The slices and the sound: the probe has ended by then.
                for (int i = 0; i < 500 && tools.size() < 4; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    tools = test::ChildrenOf(cli->Pid());
                }
                ::kill(cli->Pid(), signal);
            }
        }
        EXPECT_EQ(cli->Wait(), 128 + signal) << output;
        EXPECT_EQ(tools.size(), 4u) << output;
        for (long tool : tools) {
            bool gone = false;
            for (int i = 0; i < 500 && !gone; ++i) {
                gone = ::kill(-static_cast<pid_t>(tool), 0) != 0 && errno == ESRCH;
                if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(gone) << "tool " << tool << " outlived the stop";
        }
        if (signal == SIGINT) {
            EXPECT_NE(output.find("\"状态\":\"已停止\""), std::string::npos) << output;
        }
        for (const auto& [name, contents] : test::FilesUnder(out)) {
            ADD_FAILURE() << "left behind: " << name;
        }
    }
    auto resumed = test::RunProgram({test::Cli(), "resume", "--json"});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
    const Streams done = Look(out + "/短视频/long_ok.mp4");
    EXPECT_EQ(done.videoFrames, 250);
    EXPECT_TRUE(done.audio);
}

}  // namespace vantaro
