// Real recordings of the test display (Xvfb) with the sound of a PulseAudio null sink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "console_record.h"
#include "recorder/recorder_shell.h"
#include "recorder/recording_command.h"
#include "recorder/shell_quote.h"
#include "test_support.h"

namespace vantaro::recorder {

namespace {

std::string Display() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

bool SoundServerRuns() {
    return test::RunProgram({"pactl", "info"}).exitCode == 0;
}

#define SKIP_WITHOUT_SERVICES(needSound)                                           \
    if (Display().empty()) GTEST_SKIP() << "no X display";                         \
    if ((needSound) && !SoundServerRuns()) GTEST_SKIP() << "no PulseAudio server"; \
    if (test::Ffmpeg().empty() || test::Ffprobe().empty()) GTEST_SKIP() << "no ffmpeg"

// The screen's size as the X server tells it, independent of the tool.
ScreenSize ScreenOfDisplay() {
    auto info = test::RunProgramStdout({"xdpyinfo"});
    std::smatch match;
    if (std::regex_search(info.output, match, std::regex(R"(dimensions:\s+(\d+)x(\d+))"))) {
        return {std::stoi(match[1]), std::stoi(match[2])};
    }
    ADD_FAILURE() << "xdpyinfo gave no screen size: " << info.output;
    return {};
}

test::ProgramResult Record(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {test::Cli(), "record"};
    argv.insert(argv.end(), options.begin(), options.end());
    return test::RunProgramStdout(argv);
}

}  // namespace

TEST(Recording, ThreeSecondsOfTheWholeScreenStoppedWithQ) {
    struct Case {
        bool sound;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SKIP_WITHOUT_SERVICES(c.sound);
        SCOPED_TRACE(c.sound ? "with sound" : "without sound");
        test::TempDir save;
        std::vector<std::string> options = {"--seconds", "3", "--save", save.Path().string()};
        if (!c.sound) options.push_back("--no-sound");
        auto run = Record(options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string file = save / "录像_.mp4";
        EXPECT_EQ(run.output, file + "\n");
        auto probe = test::Probe(file);
        ASSERT_TRUE(probe.ok);
        auto screen = ScreenOfDisplay();
        EXPECT_TRUE(probe.hasVideo);
        EXPECT_EQ(probe.width, screen.width);
        EXPECT_EQ(probe.height, screen.height);
        EXPECT_EQ(probe.hasAudio, c.sound);
        // A loaded machine starts the tool late and reads "q" late; the picture still spans
        // about the seconds asked for.
        EXPECT_NEAR(test::VideoDuration(file), 3.0, 1.5);
    }
}

TEST(Recording, ClosingMidRecordingLeavesAPlayableFile) {
    SKIP_WITHOUT_SERVICES(true);
    test::TempDir save;
    RecordingSettings settings;
    settings.tool = test::Ffmpeg();
    settings.savePath = save.Path().string() + "/";
    settings.formatIndex = 2;  // MKV
    settings.display = Display();
    ConsoleRecord console;
    {
        RecorderShell shell([&](const ConsoleUpdate& update) { console.Apply(update); });
        ASSERT_TRUE(shell.Start());
        shell.Send(ShellCommandLine(*BuildRecordingCommand(settings)));
        // Frames are being written: the program closes now.
        ASSERT_TRUE(console.WaitFor("frame=")) << console.All();
        auto ending = shell.Close();
        EXPECT_TRUE(ending.endedByItself);
        EXPECT_EQ(ending.exitCode, 0) << console.All();
    }
    auto probe = test::Probe(save / "录像_.mkv");
    ASSERT_TRUE(probe.ok) << console.All();
    EXPECT_TRUE(probe.hasVideo);
    EXPECT_TRUE(probe.hasAudio);
    EXPECT_GT(probe.duration, 0);
    EXPECT_NE(console.All().find("[q] command received"), std::string::npos);
}

TEST(Recording, AFileNameWithQuotesAndCommandsIsOnlyAName) {
    SKIP_WITHOUT_SERVICES(false);
    test::TempDir save;
    const std::string name = "it's \"$(touch pwned)\" `touch pwned` ;touch pwned; $HOME";
    auto run = Record({"--seconds", "1", "--no-sound", "--save", save.Path().string(), "--name",
                       name, "--format", "flv"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string file = save / (name + "_.flv");
    EXPECT_TRUE(test::Probe(file).hasVideo);
    // The shell works in the program's run directory.
    const auto runDirectory = std::filesystem::path(test::Cli()).parent_path();
    for (const auto& folder : {save.Path(), runDirectory, std::filesystem::current_path()}) {
        EXPECT_FALSE(std::filesystem::exists(folder / "pwned")) << folder;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(save.Path()), {}), 1);
}

}  // namespace vantaro::recorder
