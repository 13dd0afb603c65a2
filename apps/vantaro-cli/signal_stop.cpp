#include "signal_stop.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/process.h"

namespace vantaro::cli {

namespace {

std::atomic<int> received{0};
std::mutex stopMutex;
std::function<void()> currentStop;  // guarded by stopMutex

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void WaitForSignals() {
    const sigset_t set = StopSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        int none = 0;
        received.compare_exchange_strong(none, signal);
        std::lock_guard lock(stopMutex);
        if (currentStop) {
            currentStop();
            continue;
        }
        // Nothing is running that could print its rows: leave no tool behind and go.
        platform::ChildProcess::TerminateAll();
        std::_Exit(128 + received.load());
    }
}

}  // namespace

void InstallSignalStop() {
    const sigset_t set = StopSignals();
    // Inherited by every thread started from here on; tools get an empty mask when spawned.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(WaitForSignals).detach();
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
