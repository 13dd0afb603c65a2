#include "core/batch_runner.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

#include "core/list_commands.h"
#include "core/processing_context.h"
#include "test_support.h"

namespace vantaro::core {

namespace {

// Records the order in which workers start and end, each running the fake tool for a while.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> events;
    void Add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
};

}  // namespace

TEST(BatchRunner, CapOneRunsRowsStrictlyOneAfterAnother) {
    BatchRunner batch;
    Journal journal;
    std::promise<void> ended;
    ASSERT_TRUE(batch.Start(
        [&](int n) {
            journal.Add("start " + std::to_string(n));
            ToolRunner().Run({test::FakeTool(), "--sleep-ms", "30"}, {});
            journal.Add("end " + std::to_string(n));
        },
        1, 3, [&](double) { ended.set_value(); }));
    ended.get_future().wait();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start 1", "end 1", "start 2", "end 2",
                                                        "start 3", "end 3"}));
    batch.WaitUntilIdle();
    EXPECT_EQ(batch.LiveCount(), 0);
}

TEST(BatchRunner, CapTwoEndsAfterStartingTheLastWorker) {
    BatchRunner batch;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<int> liveAtEnd;
    std::atomic<int> started{0};
    ASSERT_TRUE(batch.Start(
        [&](int) {
            ++started;
            released.wait();
        },
        2, 3, [&](double) { liveAtEnd.set_value(0); }));
    // Two run at once; the third waits for a place.
    while (started < 2) std::this_thread::yield();
    EXPECT_EQ(batch.LiveCount(), 2);
    EXPECT_TRUE(batch.Running());
    release.set_value();
    liveAtEnd.get_future().wait();
    batch.WaitUntilIdle();
    EXPECT_EQ(started, 3);
}

TEST(BatchRunner, CountZeroEndsAtOnceAndASecondStartIsRefused) {
    BatchRunner batch;
    std::promise<void> ended;
    ASSERT_TRUE(batch.Start([](int) { FAIL(); }, 1, 0, [&](double) { ended.set_value(); }));
    ended.get_future().wait();

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(batch.Start([&](int) { released.wait(); }, 1, 1));
    EXPECT_FALSE(batch.Start([](int) {}, 1, 1));
    release.set_value();
    batch.WaitUntilIdle();
    EXPECT_TRUE(batch.Start([](int) {}, 1, 1));
    batch.WaitUntilIdle();
}

TEST(BatchRunner, StopAllDuringRowTwoOfFiveStartsNoFurtherRow) {
    test::NoticeRecorder notices;
    ProcessingContext context(notices, notices);
    context.list.ReplaceAll(std::vector<ProcessingTask>(5));
    std::promise<void> rowTwoRunning;
    std::atomic<bool> signalled{false};
    ASSERT_TRUE(context.batch.Start(
        [&](int n) {
            TakeUpRow(context, n - 1);
            std::vector<std::string> argv = {test::FakeTool(), "--text", "hello\n"};
            if (n == 2) {
                argv.insert(argv.end(), {"--spawn-child", "--sleep-ms", "60000"});
                std::thread([&] {
                    while (!context.runner.Running()) std::this_thread::yield();
                    if (!signalled.exchange(true)) rowTwoRunning.set_value();
                }).detach();
            }
            RunRowStep(context, argv, n - 1);
        },
        1, 5));
    rowTwoRunning.get_future().wait();
    StopAll(context.runner, context.batch);
    context.batch.WaitUntilIdle();
    // Ran to its end: a tool that writes no output has failed.
    EXPECT_EQ(context.list.Cell(0, kStatus), status::kFailed);
    EXPECT_EQ(context.list.Cell(1, kStatus), status::kStopped);
    for (int row = 2; row < 5; ++row) EXPECT_EQ(context.list.Cell(row, kStatus), "") << row;
}

}  // namespace vantaro::core
