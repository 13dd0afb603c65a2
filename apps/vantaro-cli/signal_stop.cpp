#include "signal_stop.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/process.h"

namespace vantaro::cli {

namespace {

std::atomic<int> received{0};
std::mutex stopMutex;
std::function<void()> currentStop;  // guarded by stopMutex

}  // namespace

void DeliverStopSignal(int signal) {
    int none = 0;
    received.compare_exchange_strong(none, signal);
    std::lock_guard lock(stopMutex);
    if (currentStop) {
        currentStop();
        return;
    }
    // Nothing is running that could print its rows: leave no tool behind and go.
    platform::ChildProcess::TerminateAll();
    std::_Exit(128 + received.load());
}

SignalStopScope::SignalStopScope(std::function<void()> stop) {
    std::lock_guard lock(stopMutex);
    currentStop = std::move(stop);
    if (received.load() != 0) currentStop();
}

SignalStopScope::~SignalStopScope() {
    std::lock_guard lock(stopMutex);
    currentStop = nullptr;
}

int ReceivedSignal() {
    return received.load();
}

int ExitCodeAfterSignals(int code) {
    const int signal = received.load();
    return signal != 0 ? 128 + signal : code;
}

}  // namespace vantaro::cli
