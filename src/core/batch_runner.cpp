#include "core/batch_runner.h"

#include <chrono>
#include <exception>
#include <system_error>

namespace vantaro::core {

BatchRunner::~BatchRunner() {
    Shutdown();
}

bool BatchRunner::Start(Worker worker, int cap, int count, Finished finished) {
    std::thread previous;
    {
        std::lock_guard lock(mutex_);
        if (running_) return false;
        running_ = true;
        pauseRequested_ = false;
        stopRequested_ = false;
        nextRow_ = 1;
        cap_ = cap < 1 ? 1 : cap;
        outcome_ = BatchOutcome{};
        outcome_.count = count < 0 ? 0 : count;
        previous = std::move(coordinator_);
    }
    // The previous coordinator has reported its end already; this only reclaims its thread.
    if (previous.joinable()) {
        // A batch started from the end callback of the previous one runs on its coordinator.
        if (previous.get_id() == std::this_thread::get_id()) {
            previous.detach();
        } else {
            previous.join();
        }
    }
    std::lock_guard lock(mutex_);
    try {
        coordinator_ = std::thread(&BatchRunner::Coordinate, this, std::move(worker), cap_,
                                   outcome_.count, std::move(finished));
    } catch (const std::system_error& error) {
        outcome_.error = std::string("无法创建处理线程：") + error.what();
        running_ = false;
        return false;
    }
    return true;
}

void BatchRunner::Coordinate(Worker worker, int cap, int count, Finished finished) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    const int size = count < cap ? count : cap;
    for (int i = 0; i < size; ++i) {
        try {
            auto body = [this, &worker, count] { Serve(worker, count); };
            pool.push_back(starter_ ? starter_(body) : std::thread(body));
        } catch (const std::system_error& error) {
            // Rows are never skipped for want of a thread: the batch ends here, the threads
            // that exist finish the rows they hold, and the rest are reported as not started.
            std::lock_guard lock(mutex_);
            stopRequested_ = true;
            outcome_.error = std::string("无法创建处理线程：") + error.what();
            break;
        }
    }
    changed_.notify_all();
    for (auto& thread : pool) thread.join();
    BatchOutcome outcome;
    {
        std::lock_guard lock(mutex_);
        outcome_.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        outcome_.stopped = stopRequested_ && outcome_.started < count && outcome_.error.empty();
        running_ = false;
        ++reporting_;
        outcome = outcome_;
    }
    changed_.notify_all();
    if (finished) finished(outcome.seconds);
    {
        std::lock_guard lock(mutex_);
        --reporting_;
    }
    changed_.notify_all();
}

int BatchRunner::TakeRow(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopRequested_ || !pauseRequested_; });
    if (stopRequested_ || nextRow_ > count) return 0;
    int row = nextRow_++;
    ++outcome_.started;
    inProgress_.insert(row);
    return row;
}

void BatchRunner::Serve(const Worker& worker, int count) {
    for (int row; (row = TakeRow(count)) != 0;) {
        bool threw = false;
        try {
            worker(row);
        } catch (...) {
            // One row's fault ends that row, not the pool thread (which would end the program).
            threw = true;
        }
        {
            std::lock_guard lock(mutex_);
            inProgress_.erase(row);
            if (threw) ++outcome_.threw;
        }
        changed_.notify_all();
    }
}

void BatchRunner::Pause() {
    std::lock_guard lock(mutex_);
    pauseRequested_ = true;
}

void BatchRunner::Resume() {
    {
        std::lock_guard lock(mutex_);
        pauseRequested_ = false;
    }
    changed_.notify_all();
}

void BatchRunner::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    changed_.notify_all();
}

void BatchRunner::Shutdown() {
    Stop();
    std::thread coordinator;
    {
        std::lock_guard lock(mutex_);
        coordinator = std::move(coordinator_);
    }
    if (coordinator.joinable() && coordinator.get_id() != std::this_thread::get_id()) {
        coordinator.join();
    } else if (coordinator.joinable()) {
        coordinator.detach();
    }
}

int BatchRunner::LiveCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(inProgress_.size());
}

bool BatchRunner::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

bool BatchRunner::StopRequested() const {
    std::lock_guard lock(mutex_);
    return running_ && stopRequested_;
}

int BatchRunner::Cap() const {
    std::lock_guard lock(mutex_);
    return cap_;
}

bool BatchRunner::InProgress(int rowNumber) const {
    std::lock_guard lock(mutex_);
    return inProgress_.count(rowNumber) > 0;
}

int BatchRunner::NewestInProgress() const {
    std::lock_guard lock(mutex_);
    return inProgress_.empty() ? 0 : *inProgress_.rbegin();
}

BatchOutcome BatchRunner::Outcome() const {
    std::lock_guard lock(mutex_);
    return outcome_;
}

void BatchRunner::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !running_ && reporting_ == 0 && inProgress_.empty(); });
}

}  // namespace vantaro::core
