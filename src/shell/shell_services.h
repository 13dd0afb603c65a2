#pragma once

#include <functional>
#include <vector>

#include "core/notice.h"

namespace vantaro::core {
struct ProcessingContext;
}
namespace vantaro::platform {
class PowerOff;
}

namespace vantaro::shell {

// What ends with the program: each operation that starts long-lived processes (the recorder
// sends "q" first, the download ends its tool) adds a hook; they run in the order added when
// the window closes, before the processing run is ended and the batch runner shut down. Each
// also tells whether it is at work, so that closing asks the user first.
class ShutdownHooks {
  public:
    void Add(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }
    void AddBusyCheck(std::function<bool()> check) { busyChecks_.push_back(std::move(check)); }
    void RunAll() {
        for (auto& hook : hooks_) hook();
        hooks_.clear();
        busyChecks_.clear();
    }
    bool AnyBusy() const {
        for (const auto& check : busyChecks_) {
            if (check()) return true;
        }
        return false;
    }

  private:
    std::vector<std::function<void()>> hooks_;
    std::vector<std::function<bool()>> busyChecks_;
};

// What an operation's handler needs beside its page's controls.
struct ShellServices {
    core::ProcessingContext& context;
    // A message box that does not hold up the caller (GUI thread only).
    std::function<void(const core::Notice&)> notify;
    ShutdownHooks& shutdown;
    // What "全部完毕自动关机" calls when its count-down runs out.
    platform::PowerOff& powerOff;
};

}  // namespace vantaro::shell
