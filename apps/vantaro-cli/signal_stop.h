#pragma once

#include <functional>

namespace vantaro::cli {

// Ctrl+C (SIGINT), a kill (SIGTERM) and a hang-up (SIGHUP) stop the run in progress the way
// "全部停止" does, and the program still prints its rows before it exits with 128 + the signal.
// Called first in main, before any thread starts: the three signals are blocked in every thread
// and one thread of its own waits for them, so the work they start never runs inside a signal
// handler. On Windows the console's Ctrl+C, Ctrl+Break and close events do the same.
void InstallSignalStop();

// What a stop signal does, on the thread that waits for signals: see SignalStopScope.
void DeliverStopSignal(int signal);

// While one lives, a signal calls `stop` on the signal thread (again for every further signal).
// Without one, a signal ends every tool the program has started and exits at once. A signal
// that came before the scope was made calls `stop` from the constructor.
class SignalStopScope {
  public:
    explicit SignalStopScope(std::function<void()> stop);
    ~SignalStopScope();
    SignalStopScope(const SignalStopScope&) = delete;
    SignalStopScope& operator=(const SignalStopScope&) = delete;
};

// 0, or the first signal that asked the program to stop.
int ReceivedSignal();

// The program's exit code: 128 + the signal once one came (130, 143, 129), else `code`.
int ExitCodeAfterSignals(int code);

}  // namespace vantaro::cli
