// Recording on a Wayland desktop through the real desktop portal service, PipeWire and
// GStreamer: the headless desktop of scripts/wayland-test-stack, whose ScreenCast backend
// publishes the compositor's picture. A recording must show the background colour of the moment
// (it changes between runs, so a constant picture cannot pass) and the null sink's tone.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/process.h"
#include "recorder/portal_recorder.h"
#include "screencast/portal_screen_cast.h"
#include "test_support.h"
#include "wayland_stack.h"

namespace vantaro::test {
namespace {

class WaylandEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { WaylandStack::Detach(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WaylandEnvironment);

class WaylandRecording : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Ffmpeg().empty() || Ffprobe().empty()) GTEST_SKIP() << "no ffmpeg";
        const std::string refused = WaylandStack::Attach();
        if (!refused.empty()) GTEST_SKIP() << refused;
        WaylandStack::AnswerSessions("0");
    }
    void TearDown() override { WaylandStack::AnswerSessions("0"); }

    // The files the save folder holds, hidden ones too.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(save.Path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    ProgramResult Record(const std::vector<std::string>& options) {
        std::vector<std::string> argv = {Cli(), "record", "--save", save.Path().string()};
        argv.insert(argv.end(), options.begin(), options.end());
        return RunProgram(argv);
    }

    TempDir save;
};

// The last line of the command's output names the recording (stdout follows stderr's lines).
std::string LastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.find_last_of('\n') + 1);
}

TEST_F(WaylandRecording, ThreeSecondsShowTheDesktopOfTheMomentWithItsSound) {
    struct Case {
        unsigned red, green, blue;
    };
    const Case colours[] = {{0x20, 0x60, 0xc0}, {0xc0, 0x80, 0x20}};
    std::vector<std::string> recordings;
    for (const Case& c : colours) {
        ASSERT_TRUE(WaylandStack::ShowBackground(c.red, c.green, c.blue));
        // No --backend: a Wayland session picks the portal by itself.
        const ProgramResult result = Record({"--seconds", "3"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("录制方式：Wayland"), std::string::npos) << result.output;
        recordings.push_back(LastLine(result.output));
        ExpectRecording(recordings.back(), (long{c.red} << 16) | (c.green << 8) | c.blue, 3);
    }
    // The second recording got a name of its own beside the first.
    EXPECT_EQ(recordings[0], (save.Path() / "录像_.mp4").string());
    EXPECT_NE(recordings[1], recordings[0]);
    EXPECT_TRUE(std::filesystem::exists(recordings[0]));
}

TEST_F(WaylandRecording, EveryFormatHoldsPictureAndSound) {
    ASSERT_TRUE(WaylandStack::ShowBackground(0x40, 0xa0, 0x40));
    for (const char* format : {"flv", "mkv", "ts"}) {
        SCOPED_TRACE(format);
        const ProgramResult result =
            Record({"--backend", "portal", "--seconds", "2", "--format", format, "--name", format});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::string path = LastLine(result.output);
        EXPECT_EQ(path, (save.Path() / (std::string(format) + "_." + format)).string());
        ExpectRecording(path, 0x40a040, 2);
    }
}

TEST_F(WaylandRecording, ARefusedSessionSaysSoAndLeavesNoFile) {
    WaylandStack::AnswerSessions("1");
    const ProgramResult result = Record({"--backend", "portal", "--seconds", "2"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("屏幕录制未获允许"), std::string::npos) << result.output;
    EXPECT_TRUE(Files().empty());
}

// The stop button's way: the recording ends whenever it is stopped, and the file is whole.
TEST_F(WaylandRecording, StoppedMidwayTheFileIsPlayable) {
    ASSERT_TRUE(WaylandStack::ShowBackground(0xe0, 0xe0, 0x30));
    std::vector<std::string> lines;
    recorder::PortalRecorder portal(screencast::MakePortalScreenCast,
                                    [&](const std::string& line) { lines.push_back(line); });
    recorder::RecordingSettings settings;
    settings.savePath = save.Path().string() + "/";
    settings.formatIndex = 0;
    ASSERT_TRUE(portal.Start(settings)) << ::testing::PrintToString(lines);
    EXPECT_TRUE(portal.Recording());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto path = portal.Stop();
    ASSERT_TRUE(path) << ::testing::PrintToString(lines);
    EXPECT_EQ(*path, settings.savePath + "录像_.mp4");
    EXPECT_GT(VideoDuration(*path), 0.5);
    EXPECT_TRUE(ColoursClose(PictureColourAt(*path, 0.5), 0xe0e030));
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_EQ(WaylandStack::LastStart(), "asked");

    // The portal gave a token, kept for the next session, which then starts without a dialog.
    EXPECT_FALSE(portal.RestoreToken().empty());
    ASSERT_TRUE(portal.Start(settings)) << ::testing::PrintToString(lines);
    EXPECT_EQ(WaylandStack::LastStart(), "restored");
    ASSERT_TRUE(portal.Stop());
    EXPECT_EQ(Files().size(), 2u);
}

// The stream's provider goes away mid-recording, as with a compositor that crashed: the
// recording ends by itself with a line that says why, and what was recorded is kept, whole, under
// the recording's name; a signal that comes meanwhile ends it at once the same way.
TEST_F(WaylandRecording, AStreamThatGoesAwayEndsTheRecordingAndKeepsWhatWasRecorded) {
    struct Case {
        const char* what;
        int signal;  // sent right after the provider went, or 0
        int exitCode;
    };
    const Case cases[] = {{"by itself", 0, 1}, {"by SIGTERM", SIGTERM, 128 + SIGTERM}};
    ASSERT_TRUE(WaylandStack::ShowBackground(0x30, 0xc0, 0xc0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        std::string error;
        auto cli = platform::ChildProcess::Spawn(
            {Cli(), "record", "--backend", "portal", "--seconds", "60", "--name", "lost", "--save",
             folder.Path().string()},
            {}, &error);
        ASSERT_TRUE(cli) << error;
        // The limits only keep a failure from hanging the test: the recording asks for a minute,
        // and must end long before it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
        std::string output;
        auto readUntil = [&](const std::string& cue) {
            char buffer[4096];
            while (cue.empty() || output.find(cue) == std::string::npos) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) return false;
                const long n = cli->Read(buffer, sizeof buffer, static_cast<int>(left.count()));
                if (n == platform::ChildProcess::kReadTimedOut) return false;
                if (n <= 0) return cue.empty();
                output.append(buffer, static_cast<std::size_t>(n));
            }
            return true;
        };
        ASSERT_TRUE(readUntil("正在录制：")) << output;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const long provider = WaylandStack::StreamProvider();
        ASSERT_GT(provider, 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(provider), SIGKILL), 0);
        if (c.signal) ::kill(static_cast<pid_t>(cli->Pid()), c.signal);
        const bool ended = readUntil("");
        if (!ended) cli->TerminateGroup();
        EXPECT_EQ(cli->Wait(), c.exitCode) << output;
        ASSERT_TRUE(ended) << "the recording never ended: " << output;
        if (!c.signal) {
            EXPECT_NE(output.find("录制中断"), std::string::npos) << output;
        }
        // Kept whole under its own name, and nothing hidden left beside it.
        const std::string path = (folder.Path() / "lost_.mp4").string();
        EXPECT_EQ(LastLine(output), path) << output;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
        EXPECT_GT(VideoDuration(path), 1.0);
        EXPECT_TRUE(ColoursClose(PictureColourAt(path, 1.0), 0x30c0c0));
    }
}

}  // namespace
}  // namespace vantaro::test
