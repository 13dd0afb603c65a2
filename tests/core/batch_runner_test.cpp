#include "core/batch_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/list_commands.h"
#include "core/processing_batch.h"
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
    // Rows never reached stay as they were: this batch was started bare, not as a processing
    // batch that marks them.
    for (int row = 2; row < 5; ++row) EXPECT_EQ(context.list.Cell(row, kStatus), "") << row;
}

}  // namespace vantaro::core

namespace vantaro::core {

namespace {

enum class Action { RunAll, StopAll, StopSelected, WorkerThrows };

struct PoolCase {
    int cap;
    Action action;
};

std::string Name(const PoolCase& c) {
    const char* names[] = {"run all", "stop all", "stop selected", "worker throws"};
    return "cap " + std::to_string(c.cap) + ", " + names[static_cast<int>(c.action)];
}

// A row that finishes at once with its output written, or one whose tool says it has started
// and then runs until it is ended (with a helper holding its output open, as a real tool's would).
std::vector<std::string> RowTool(bool runsUntilStopped, const std::string& output) {
    if (runsUntilStopped) {
        return {test::FakeTool(), "--text", "start\n", "--spawn-child",
                "--sleep-ms",     "60000",  output};
    }
    return {test::FakeTool(),
            "--sleep-ms",
            "20",
            "--file-from-last",
            "64",
            "--text",
            "video:1kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB\n",
            output};
}

// Every row's status and note, for a failure's message: why a row is not where it should be.
std::string RowStates(const ProcessingContext& context, int rows) {
    std::string states;
    for (int row = 0; row < rows; ++row) {
        states += "\n  row " + std::to_string(row) + ": " + context.list.Cell(row, kStatus) + " " +
                  context.list.Note(row);
    }
    return states;
}

bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

TEST(BatchRunner, PoolRunsStopsAndSurvivesAThrowAtEveryCap) {
    const PoolCase cases[] = {
        {1, Action::RunAll},       {2, Action::RunAll},       {8, Action::RunAll},
        {1, Action::StopAll},      {2, Action::StopAll},      {8, Action::StopAll},
        {1, Action::StopSelected}, {2, Action::StopSelected}, {8, Action::StopSelected},
        {1, Action::WorkerThrows}, {2, Action::WorkerThrows}, {8, Action::WorkerThrows},
    };
    constexpr int kRows = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c));
        test::TempDir outputs;
        test::NoticeRecorder notices;
        ProcessingContext context(notices, notices);
        context.list.ReplaceAll(std::vector<ProcessingTask>(kRows));
        const bool longRows = c.action == Action::StopAll || c.action == Action::StopSelected;
        std::atomic<int> alive{0};
        std::atomic<int> mostAlive{0};
        std::mutex orderMutex;
        std::vector<int> taken;
        ASSERT_TRUE(StartProcessingBatch(
            context,
            [&](int n) {
                int now = ++alive;
                for (int seen = mostAlive;
                     now > seen && !mostAlive.compare_exchange_weak(seen, now);) {
                }
                {
                    std::lock_guard lock(orderMutex);
                    taken.push_back(n);
                }
                TakeUpRow(context, n - 1);
                struct Leave {
                    std::atomic<int>& alive;
                    ~Leave() { --alive; }
                } leave{alive};
                if (c.action == Action::WorkerThrows && n == 2) throw std::runtime_error("row 2");
                RunRowStep(context, RowTool(longRows, outputs / (std::to_string(n) + ".mp4")),
                           n - 1);
            },
            c.cap));
        const int firstWave = std::min(c.cap, kRows);
        auto running = [&](int row) {
            return context.list.Cell(row, kStatus) == status::kRunning && context.runner.Running();
        };
        if (c.action == Action::StopAll) {
            ASSERT_TRUE(WaitFor([&] {
                for (int row = 0; row < firstWave; ++row)
                    if (!running(row)) return false;
                return true;
            })) << RowStates(context, kRows);
            StopAll(context.runner, context.batch);
        } else if (c.action == Action::StopSelected) {
            // Row 2 is checked. Side by side it is the one stopped while row 1 runs on; one at a
            // time the run in progress (row 1) is ended whatever the checks say.
            context.list.SetChecked(1, true);
            const int stopped = c.cap == 1 ? 0 : 1;
            ASSERT_TRUE(WaitFor([&] { return running(stopped); })) << RowStates(context, kRows);
            if (c.cap > 1) {
                ASSERT_TRUE(WaitFor([&] { return running(0); })) << RowStates(context, kRows);
            }
            StopSelected(context.runner, context.list, context.batch);
            ASSERT_TRUE(
                WaitFor([&] { return context.list.Cell(stopped, kStatus) == status::kStopped; }));
            if (c.cap > 1) {
                EXPECT_TRUE(context.batch.InProgress(1));
                EXPECT_EQ(context.list.Cell(0, kStatus), status::kRunning);
            }
            // A worker goes on with its row's next step after a stop of all, as the row that
            // took the stopped row's place does: wait until its tool runs, then stop them all.
            ASSERT_TRUE(WaitFor([&] {
                for (int row = 0; row < kRows; ++row)
                    if (context.batch.InProgress(row + 1) && !running(row) &&
                        context.list.Cell(row, kStatus) != status::kStopped)
                        return false;
                return true;
            })) << RowStates(context, kRows);
            StopAll(context.runner, context.batch);
        }
        context.batch.WaitUntilIdle();
        const BatchOutcome outcome = context.batch.Outcome();

        EXPECT_LE(mostAlive.load(), c.cap);
        EXPECT_EQ(alive.load(), 0);
        EXPECT_EQ(context.batch.LiveCount(), 0);
        EXPECT_EQ(static_cast<int>(taken.size()), outcome.started);
        EXPECT_EQ(outcome.count, kRows);
        EXPECT_TRUE(outcome.error.empty());
        // Every row ran, was stopped, or says that it never started: none is left blank.
        for (int row = 0; row < kRows; ++row) {
            const std::string cell = context.list.Cell(row, kStatus);
            if (row >= outcome.started) {
                EXPECT_EQ(cell, kNotStartedStatus) << RowStates(context, kRows);
            } else if (longRows) {
                EXPECT_EQ(cell, status::kStopped) << RowStates(context, kRows);
            } else if (c.action == Action::WorkerThrows && row == 1) {
                EXPECT_EQ(cell, status::kFailed);
            } else {
                EXPECT_EQ(cell, status::kDone) << RowStates(context, kRows);
            }
        }
        switch (c.action) {
            case Action::RunAll:
                EXPECT_EQ(outcome.started, kRows);
                EXPECT_FALSE(outcome.stopped);
                break;
            case Action::WorkerThrows:
                EXPECT_EQ(outcome.started, kRows);
                EXPECT_EQ(outcome.threw, 1);
                break;
            case Action::StopAll:
                EXPECT_EQ(outcome.started, firstWave);
                EXPECT_EQ(outcome.stopped, firstWave < kRows);
                break;
            case Action::StopSelected:
                // The stopped row's place went to the next row before the stop of all.
                EXPECT_GE(outcome.started, firstWave);
                break;
        }
        // Rows are taken up in list order; one at a time they also start in it.
        std::vector<int> sorted = taken;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < static_cast<int>(sorted.size()); ++i) EXPECT_EQ(sorted[i], i + 1);
        if (c.cap == 1) {
            EXPECT_EQ(taken, sorted);
        }
        // Side by side, the completion notice comes once for the batch; one at a time, per row.
        const int done = c.action == Action::RunAll         ? kRows
                         : c.action == Action::WorkerThrows ? kRows - 1
                                                            : 0;
        EXPECT_EQ(static_cast<int>(notices.BalloonTexts().size()), c.cap == 1 ? done : done > 0);
    }
}

TEST(BatchRunner, AThreadThatCannotBeCreatedEndsTheBatchWithAnError) {
    std::atomic<int> created{0};
    BatchRunner batch([&](std::function<void()> body) {
        if (++created > 1)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    });
    std::promise<void> ended;
    std::atomic<int> ran{0};
    // The first thread's row lasts until the second thread has failed to come and the batch
    // has taken note of it (the count alone is raised before the failure is handled).
    ASSERT_TRUE(batch.Start(
        [&](int) {
            while (batch.Outcome().error.empty()) std::this_thread::yield();
            ++ran;
        },
        4, 100, [&](double) { ended.set_value(); }));
    ended.get_future().wait();
    const BatchOutcome outcome = batch.Outcome();
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.started, ran.load());
    EXPECT_LE(outcome.started, 1);
    EXPECT_EQ(outcome.started + outcome.NotStarted(), 100);
}

TEST(BatchRunner, ABatchOfManyRowsKeepsItsThreadsToTheCap) {
    // Far more rows than a process could hold threads for, were one made per row.
    BatchRunner batch;
    std::atomic<int> ran{0};
    ASSERT_TRUE(batch.Start([&](int) { ++ran; }, 3, 200000));
    batch.WaitUntilIdle();
    EXPECT_EQ(ran.load(), 200000);
    EXPECT_EQ(batch.Outcome().started, 200000);
}

TEST(BatchTally, SummaryReadsOnlyTheRowsInProgress) {
    ProcessingList list;
    list.ReplaceAll(std::vector<ProcessingTask>(4));
    list.SetCell(1, kDuration, "00:01:40.00");
    list.SetCell(1, kProgress, "50%");
    BatchTally tally;
    const auto began = BatchTally::Clock::now();
    tally.Begin(4, began);
    tally.RowStarted(0);
    tally.RowEnded(0, 100);  // a row of 100 s, done
    tally.RowStarted(1);     // 100 s, half done
    const BatchProgress progress = tally.Summary(list, began + std::chrono::seconds(30));
    EXPECT_EQ(progress.rowsDone, 1);
    EXPECT_EQ(progress.rowsRunning, 1);
    EXPECT_DOUBLE_EQ(progress.mediaDone, 150);
    // Two rows not read yet count as the average of those read.
    EXPECT_DOUBLE_EQ(progress.mediaSeconds, 400);
    // 150 media seconds in 30 s: the 250 left take 50 s.
    EXPECT_DOUBLE_EQ(progress.secondsLeft, 50);
    EXPECT_EQ(progress.Percent(), 37);
    EXPECT_EQ(BatchProgressLine(progress), "1/4 行 · 150/400 秒 · 剩余 0:50");
}

TEST(BatchTally, EveryEndOfTheBatchsOwnRowsIsCounted) {
    test::NoticeRecorder notices;
    ProcessingContext context(notices, notices);
    context.list.ReplaceAll(std::vector<ProcessingTask>(4));
    for (int row = 0; row < 4; ++row) context.list.SetCell(row, kDuration, "00:00:10.00");
    // Row 1 finishes, row 2 is stopped at 40%, row 3 fails, and then the batch is stopped, so
    // row 4 never starts. Meanwhile the list is replaced: the figures stay the batch's.
    const std::string_view ends[] = {status::kDone, status::kStopped, status::kFailed};
    ASSERT_TRUE(StartProcessingBatch(
        context,
        [&](int n) {
            context.list.SetBatchCell(n - 1, kStatus, std::string(ends[n - 1]));
            if (n == 2) context.list.SetBatchCell(n - 1, kProgress, "40%");
            if (n == 3) {
                context.list.ReplaceAll(std::vector<ProcessingTask>(2));
                context.batch.Stop();
            }
        },
        1));
    context.batch.WaitUntilIdle();
    const BatchProgress progress = context.tally.Summary(context.list);
    EXPECT_TRUE(progress.ended);
    EXPECT_EQ(progress.rowsSucceeded, 1);
    EXPECT_EQ(progress.rowsFailed, 1);
    EXPECT_EQ(progress.rowsStopped, 1);
    EXPECT_EQ(progress.rowsNotStarted, 1);
    EXPECT_EQ(progress.rowsRunning, 0);
    // Work is what the rows processed: 10 s of the done row and 4 s of the stopped one.
    EXPECT_DOUBLE_EQ(progress.mediaDone, 14);
    EXPECT_DOUBLE_EQ(progress.mediaSeconds, 14);
    EXPECT_EQ(progress.Percent(), 100);
    EXPECT_LT(progress.secondsLeft, 0);
    EXPECT_EQ(BatchEndsText(progress), "1 完成, 1 失败, 1 已停止, 1 未开始");
    EXPECT_EQ(BatchProgressLine(progress), "3/4 行 · 14/14 秒");
}

TEST(BatchTally, TimeLeftCountsOnlyRowsThatCanStillRun) {
    ProcessingList list;
    list.ReplaceAll(std::vector<ProcessingTask>(3));
    list.SetCell(1, kDuration, "00:01:40.00");
    list.SetCell(1, kProgress, "50%");
    BatchTally tally;
    const auto began = BatchTally::Clock::now();
    tally.Begin(3, began);
    // Row 1 of 100 s was stopped after 50 s of media; row 2 has done half of its 100 s.
    tally.RowStarted(0);
    tally.RowEnded(0, 100, RowEnd::Stopped, 0.5);
    tally.RowStarted(1);
    const auto now = began + std::chrono::seconds(50);
    // 100 media seconds in 50 s: the stopped row's work counts, its rest does not.
    BatchProgress progress = tally.Summary(list, now);
    EXPECT_DOUBLE_EQ(progress.mediaDone, 100);
    EXPECT_DOUBLE_EQ(progress.mediaSeconds, 250);  // 50 + 100 + row 3 as the average of 100
    EXPECT_DOUBLE_EQ(progress.secondsLeft, 75);
    EXPECT_EQ(BatchProgressLine(progress), "1/3 行 · 100/250 秒 · 剩余 1:15");
    // Once the batch is told to stop, row 3 will not run: only row 2's rest is left.
    progress = tally.Summary(list, now, true);
    EXPECT_DOUBLE_EQ(progress.mediaSeconds, 150);
    EXPECT_DOUBLE_EQ(progress.secondsLeft, 25);
    // The end leaves nothing to estimate.
    tally.RowEnded(1, 100, RowEnd::Done);
    tally.End(1);
    progress = tally.Summary(list, now);
    EXPECT_LT(progress.secondsLeft, 0);
    EXPECT_EQ(BatchEndsText(progress), "1 完成, 0 失败, 1 已停止, 1 未开始");
}

}  // namespace vantaro::core
