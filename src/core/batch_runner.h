#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace vantaro::core {

// Runs one worker routine per row, each on a thread of its own, with at most `cap` of them
// alive at once. Start returns at once; a coordinator thread starts the workers and waits on a
// condition (never a timed poll), and the end of the batch is reported through a callback on
// that thread. One batch at a time: every processing operation shares the one runner.
class BatchRunner {
  public:
    // Called with the row number, counted from 1.
    using Worker = std::function<void(int rowNumber)>;
    // Called once no further worker will be started and fewer than `cap` are alive, with the
    // elapsed seconds. Runs on the coordinator thread.
    using Finished = std::function<void(double seconds)>;

    BatchRunner() = default;
    ~BatchRunner();
    BatchRunner(const BatchRunner&) = delete;
    BatchRunner& operator=(const BatchRunner&) = delete;

    // False (and nothing starts) while an earlier batch is still starting or waiting.
    bool Start(Worker worker, int cap, int count, Finished finished = {});
    void Pause();
    void Resume();
    // No further worker is started; the worker in progress finishes its row.
    void Stop();
    // Lowers the live count; called once for each worker when its routine has returned.
    void WorkerFinished();
    // Stops the batch and waits for every thread it started. The caller ends the tool
    // processes first, so that no worker waits on a tool.
    void Shutdown();

    int LiveCount() const;
    bool Running() const;
    // Blocks until the batch has finished and every worker thread has ended.
    void WaitUntilIdle();

  private:
    void Coordinate(Worker worker, int cap, int count, Finished finished);
    void JoinFinishedThreads();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int liveCount_ = 0;
    bool pauseRequested_ = false;
    bool stopRequested_ = false;
    bool running_ = false;
    std::thread coordinator_;
    std::vector<std::thread> workers_;
};

// The answer to a start request while a batch runs.
inline constexpr std::string_view kBatchBusyMessage =
    "当前有任务正在处理，请等它完成或停止后再开始！";

}  // namespace vantaro::core
