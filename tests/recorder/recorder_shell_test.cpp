#include "recorder/recorder_shell.h"

#include <gtest/gtest.h>

#include "console_record.h"
#include "core/control_values.h"
#include "recorder/recording_worker.h"
#include "test_support.h"

namespace vantaro::recorder {

namespace {

RecorderShell::OutputHandler Into(ConsoleRecord& console) {
    return [&console](const ConsoleUpdate& update) { console.Apply(update); };
}

}  // namespace

TEST(RecorderShell, TheBannerComesFirstAndAFormFeedClearsTheConsole) {
    ConsoleRecord console;
    RecorderShell shell(Into(console));
    RecorderShellOptions options;
    options.banner = "banner";
    // One write that the reader takes in two reads: a full one of old output, then a screen
    // clear followed by a prompt.
    const std::string old(RecorderShell::kReadSize, 'o');
    options.shellArgv = {test::FakeTool(), "--text", old + "\fprompt$ "};
    ASSERT_TRUE(shell.Start(options));
    shell.Close();
    EXPECT_EQ(console.All(), "banner\n\n" + old + "prompt$ ");
    EXPECT_EQ(console.Text(), "prompt$ ");
    EXPECT_EQ(console.Clears(), 2);  // the reader's own at its start, then the form feed
}

TEST(RecorderShell, StopWithNoRecordingShowsTheShellsComplaint) {
    ConsoleRecord console;
    RecorderShell shell(Into(console));
    ASSERT_TRUE(shell.Start());
    ASSERT_TRUE(shell.Start());  // the page selected again keeps the running shell
    EXPECT_TRUE(shell.Send("q"));
    ASSERT_TRUE(console.WaitFor("q: not found"));
    auto ending = shell.Close();
    EXPECT_TRUE(ending.endedByItself);
    EXPECT_EQ(ending.exitCode, 127);  // the closing "q" found no tool either
    EXPECT_EQ(console.All().find(std::string(kRecorderBanner)), 0u);
    EXPECT_EQ(console.All().rfind(std::string(kRecorderBanner)), 0u);
    EXPECT_FALSE(shell.Running());
    EXPECT_FALSE(shell.Send("q"));
}

TEST(RecorderShell, ATaskThatIgnoresQuitIsEndedWithItsShell) {
    ConsoleRecord console;
    RecorderShell shell(Into(console));
    ASSERT_TRUE(shell.Start());
    // The child holds the output open, so the reader ends only once the whole group is gone.
    shell.Send("echo started; sleep 60");
    ASSERT_TRUE(console.WaitFor("started"));
    auto ending = shell.Close(std::chrono::milliseconds(200));
    EXPECT_FALSE(ending.endedByItself);
    EXPECT_FALSE(shell.Running());
    // A later start gives a fresh shell.
    ASSERT_TRUE(shell.Start());
    shell.Send("echo again");
    EXPECT_TRUE(console.WaitFor("again"));
}

TEST(RecorderShell, AShellThatCannotStartSaysWhy) {
    ConsoleRecord console;
    RecorderShell shell(Into(console));
    RecorderShellOptions options;
    options.shellArgv = {"/nonexistent/sh"};
    EXPECT_FALSE(shell.Start(options));
    EXPECT_NE(console.Text().find("/nonexistent/sh"), std::string::npos);
    EXPECT_EQ(console.Text().find(std::string(kRecorderBanner)), 0u);
    EXPECT_FALSE(shell.Send("q"));
}

TEST(RecordingWorker, TheStartButtonTypesThePagesCommandIntoTheShell) {
    ConsoleRecord console;
    RecorderShell shell(Into(console));
    ASSERT_TRUE(shell.Start());
    core::ControlValues controls;
    ApplyRecorderPageDefaults(controls);
    controls.Set(kSavePathControl, "/rec/");
    controls.Set(kFileNameControl, "a'b $(echo ran)");
    core::BatchRunner batch;
    // echo stands in for the tool: the shell prints the arguments that the tool would get.
    auto worker = RecordingWorker(shell, controls, "echo", ":3", ScreenSize{640, 480});
    ASSERT_TRUE(batch.Start(worker, 1, 1));
    batch.WaitUntilIdle();
    controls.SetChecked(kFullScreenControl, false);  // no other mode records: nothing is sent
    ASSERT_TRUE(batch.Start(worker, 1, 1));
    batch.WaitUntilIdle();
    shell.Send("echo done");
    ASSERT_TRUE(console.WaitFor("done"));
    shell.Close();
    const std::string sent =
        "-y -f x11grab -framerate 25 -video_size 640x480 -i :3 -f pulse -i @DEFAULT_MONITOR@ "
        "-pix_fmt yuv420p /rec/a'b $(echo ran)_.mp4\n";
    EXPECT_EQ(console.Text().substr(0, console.Text().find("done\n")),
              std::string(kRecorderBanner) + "\n\n" + sent);
}

}  // namespace vantaro::recorder
