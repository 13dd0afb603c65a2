#include "core/tool_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/processing_context.h"
#include "test_support.h"

namespace vantaro::core {

namespace {
struct Collected {
    std::vector<std::string> chunks;
    RunResult result;
};
Collected RunFake(ToolRunner& runner, std::vector<std::string> args) {
    Collected collected;
    args.insert(args.begin(), test::FakeTool());
    collected.result =
        runner.Run(args, [&](std::string_view chunk) { collected.chunks.emplace_back(chunk); });
    return collected;
}
}  // namespace

TEST(ToolRunner, ChunksAreLineAlignedAndNothingIsLostAfterExit) {
    ToolRunner runner;
    auto run = RunFake(runner, {"--write", "3000", "--text", "a\rb\n", "--exit", "3"});
    ASSERT_TRUE(run.result.started);
    EXPECT_EQ(run.result.exitCode, 3);
    std::vector<std::size_t> sizes;
    std::string all;
    for (const auto& c : run.chunks) {
        sizes.push_back(c.size());
        all += c;
    }
    EXPECT_EQ(all, std::string(3000, 'x') + "a\rb\n");
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1023, 1023, 956, 2}));
}

TEST(ToolRunner, AMissingToolIsReportedAndNothingIsHandedOn) {
    ToolRunner runner;
    std::vector<std::string> chunks;
    auto result = runner.Run({"/nonexistent/ffmpeg", "-version"},
                             [&](std::string_view c) { chunks.emplace_back(c); });
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(chunks.empty());
    runner.Terminate();  // nothing in progress: nothing happens
}

TEST(ToolRunner, TerminateEndsTheWholeProcessGroup) {
    ToolRunner runner;
    // The child holds the pipe open for a minute: only ending the group lets Run return.
    std::thread stopper([&] {
        while (!runner.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        runner.Terminate();
    });
    auto started = std::chrono::steady_clock::now();
    auto run = RunFake(runner, {"--spawn-child", "--text", "hello\n", "--sleep-ms", "60000"});
    stopper.join();
    EXPECT_TRUE(run.result.terminated);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_FALSE(runner.Running());
}

TEST(ToolRunner, AStopThatCameJustBeforeTheStartEndsTheTool) {
    ToolRunner runner;
    auto result = runner.Run({test::FakeTool(), "--sleep-ms", "60000"}, {}, [] { return true; });
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.terminated);
}

TEST(RunRowStep, TheRowTellsHowTheRunEnded) {
    struct Case {
        std::vector<std::string> args;
        std::string_view status;
    };
    test::NoticeRecorder notices;
    ProcessingContext context(notices, notices);
    context.list.AppendRow({});
    const std::string fake = test::FakeTool();
    for (const Case& c :
         {Case{{fake, "--exit", "1"}, status::kFailed},
          Case{{fake, "--text", "x: No such file or directory\n", "--exit", "1"},
               status::kNotFound},
          Case{{fake, "--replay", test::FixturePath("ffmpeg-remux.txt")}, status::kDone},
          Case{{"/nonexistent/tool"}, status::kFailed}}) {
        TakeUpRow(context, 0);
        RunRowStep(context, c.args, 0);
        EXPECT_EQ(context.list.Cell(0, kStatus), c.status) << c.args.back();
    }
}

TEST(RunRowStep, TheConsoleShowsEachReadWhileTheRowGetsEachLine) {
    test::NoticeRecorder notices;
    ProcessingContext context(notices, notices);
    context.list.AppendRow({});
    context.list.SetCell(0, kDuration, "00:00:10.00");
    std::vector<std::string> shown;
    context.console = [&](std::string_view read) { shown.emplace_back(read); };
    // One write of three progress lines arrives as one read; 3000 bytes as reads of at most
    // 1023.
    const std::string progress =
        "frame=1 time=00:00:01.00 bitrate=1\r"
        "frame=2 time=00:00:02.00 bitrate=1\r"
        "frame=5 time=00:00:05.00 bitrate=1\r";
    RunRowStep(context,
               {test::FakeTool(), "--text", progress, "--sleep-ms", "100", "--write", "3000"}, 0);
    ASSERT_FALSE(shown.empty());
    // (A busy machine may read later, when bytes of the next write have come too.)
    EXPECT_EQ(shown.front().substr(0, progress.size()), progress);
    std::string all;
    for (const auto& read : shown) {
        EXPECT_LE(read.size(), 1023u);
        all += read;
    }
    EXPECT_EQ(all, progress + std::string(3000, 'x'));
    // The parser saw the lines one by one: the last one's time decides the progress.
    EXPECT_EQ(context.list.Cell(0, kProgress), "50%");
}

TEST(RunRowStep, AStepStartedWhileTheProgramClosesEndsAtOnce) {
    test::NoticeRecorder notices;
    ProcessingContext context(notices, notices);
    context.list.AppendRow({});
    context.closing = true;
    auto result = RunRowStep(context, {test::FakeTool(), "--sleep-ms", "60000"}, 0);
    EXPECT_TRUE(result.terminated);
    EXPECT_EQ(context.list.Cell(0, kStatus), status::kStopped);
}

}  // namespace vantaro::core
