#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantaro::core {

// How a batch ended, for the end callback and for whoever reports the rows afterwards.
struct BatchOutcome {
    int count = 0;         // rows the batch was given
    int started = 0;       // rows whose worker was called
    int threw = 0;         // workers that ended by an exception (their row still counts started)
    bool stopped = false;  // Stop ended the batch before every row had started
    std::string error;     // why the batch could not go on (no thread for its pool), or empty
    double seconds = 0;
    int NotStarted() const { return count - started; }
};

// Runs one worker routine per row on a fixed pool of at most `cap` threads. The rows are taken
// up in list order, each by the first free thread; nothing is created per row, so a batch of any
// length needs the memory of `cap` threads. Start returns at once; a coordinator thread creates
// the pool, joins its threads once no row is left, and reports the end through a callback on
// that thread. One batch at a time: every processing operation shares the one runner.
class BatchRunner {
  public:
    // Called with the row number, counted from 1.
    using Worker = std::function<void(int rowNumber)>;
    // Called once every row has run, was stopped or could not start, and every worker has
    // returned, with the elapsed seconds. Runs on the coordinator thread; Outcome() is final.
    using Finished = std::function<void(double seconds)>;
    // Creates one thread of the pool. The real one is std::thread; a test hands in one that
    // fails, as a process that has run out of threads does.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

    BatchRunner() = default;
    explicit BatchRunner(ThreadStarter starter) : starter_(std::move(starter)) {}
    ~BatchRunner();
    BatchRunner(const BatchRunner&) = delete;
    BatchRunner& operator=(const BatchRunner&) = delete;

    // False (and nothing starts) while an earlier batch is still under way.
    bool Start(Worker worker, int cap, int count, Finished finished = {});
    void Pause();
    void Resume();
    // No further row is started; the rows in progress finish their workers.
    void Stop();
    // Stops the batch and waits for every thread it started. The caller ends the tool
    // processes first, so that no worker waits on a tool.
    void Shutdown();

    // Rows whose worker runs now.
    int LiveCount() const;
    bool Running() const;
    // True once Stop was asked of the batch under way: it takes up no further row.
    bool StopRequested() const;
    // The cap of the batch under way or last run (1 before any batch).
    int Cap() const;
    // True while the worker of this row (counted from 1) runs.
    bool InProgress(int rowNumber) const;
    // The row number (from 1) of the row started last among those in progress; 0 when none.
    int NewestInProgress() const;
    // The outcome of the last batch that ended (or of the one under way, so far).
    BatchOutcome Outcome() const;
    // Blocks until the batch has finished, its end callback has returned and every worker
    // thread has ended.
    void WaitUntilIdle();

  private:
    void Coordinate(Worker worker, int cap, int count, Finished finished);
    void Serve(const Worker& worker, int count);
    // The next row number to run, or 0 when the batch takes no further row.
    int TakeRow(int count);

    ThreadStarter starter_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int nextRow_ = 1;
    int cap_ = 1;
    bool pauseRequested_ = false;
    bool stopRequested_ = false;
    bool running_ = false;
    // End callbacks under way: WaitUntilIdle returns only after the batch's report is made.
    int reporting_ = 0;
    std::set<int> inProgress_;
    BatchOutcome outcome_;
    std::thread coordinator_;
};

// The answer to a start request while a batch runs.
inline constexpr std::string_view kBatchBusyMessage =
    "当前有任务正在处理，请等它完成或停止后再开始！";

}  // namespace vantaro::core
