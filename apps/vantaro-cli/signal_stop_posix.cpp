#include <pthread.h>
#include <signal.h>

#include <thread>

#include "signal_stop.h"

namespace vantaro::cli {

namespace {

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
        DeliverStopSignal(signal);
    }
}

}  // namespace

void InstallSignalStop() {
    const sigset_t set = StopSignals();
    // Inherited by every thread started from here on; tools get an empty mask when spawned.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(WaitForSignals).detach();
}

}  // namespace vantaro::cli
