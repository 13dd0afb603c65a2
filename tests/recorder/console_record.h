#pragma once

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>

#include "recorder/console_feed.h"

namespace vantaro::recorder {

// The console box as the tests see it: the updates of the recorder shell applied in order.
class ConsoleRecord {
  public:
    ConsoleRecord() {
#ifdef SIGPIPE
        // As in the programs: a shell that has gone away shows up as a failed write.
        std::signal(SIGPIPE, SIG_IGN);
#endif
    }
    void Apply(const ConsoleUpdate& update) {
        std::lock_guard lock(mutex_);
        if (update.clear) {
            text_.clear();
            ++clears_;
        }
        text_ += update.text;
        all_ += update.text;
        changed_.notify_all();
    }
    std::string Text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    // Everything ever shown, clears or not.
    std::string All() const {
        std::lock_guard lock(mutex_);
        return all_;
    }
    int Clears() const {
        std::lock_guard lock(mutex_);
        return clears_;
    }
    // Waits until the console has shown the phrase; false if it has not within a long minute.
    bool WaitFor(const std::string& phrase) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(90),
                                 [&] { return all_.find(phrase) != std::string::npos; });
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    std::string all_;
    int clears_ = 0;
};

}  // namespace vantaro::recorder
