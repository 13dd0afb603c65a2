#include "core/batch_runner.h"

#include <chrono>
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
    JoinFinishedThreads();
    std::lock_guard lock(mutex_);
    coordinator_ = std::thread(&BatchRunner::Coordinate, this, std::move(worker), cap < 1 ? 1 : cap,
                               count, std::move(finished));
    return true;
}

void BatchRunner::Coordinate(Worker worker, int cap, int count, Finished finished) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 1; i <= count; ++i) {
        std::unique_lock lock(mutex_);
        if (stopRequested_) break;
        try {
            workers_.emplace_back([this, worker, i] {
                worker(i);
                WorkerFinished();
            });
            ++liveCount_;
        } catch (const std::system_error&) {
            continue;  // no thread for this row: it is skipped
        }
        changed_.wait(lock,
                      [&] { return stopRequested_ || (liveCount_ < cap && !pauseRequested_); });
        // A stop lets the live workers finish their rows: wait for them before reporting.
        if (stopRequested_) {
            changed_.wait(lock, [&] { return liveCount_ < cap; });
            break;
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    changed_.notify_all();
    if (finished) finished(seconds);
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

void BatchRunner::WorkerFinished() {
    {
        std::lock_guard lock(mutex_);
        --liveCount_;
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
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& thread : workers) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else if (thread.joinable()) {
            thread.join();
        }
    }
}

int BatchRunner::LiveCount() const {
    std::lock_guard lock(mutex_);
    return liveCount_;
}

bool BatchRunner::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void BatchRunner::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !running_ && liveCount_ == 0; });
}

void BatchRunner::JoinFinishedThreads() {
    // Called between batches, when no worker of ours is alive any more (cap 1), or while some
    // still run (a larger cap): join only those that the live count says have ended.
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        if (liveCount_ != 0) return;
        workers.swap(workers_);
    }
    for (auto& thread : workers) thread.join();
}

}  // namespace vantaro::core
