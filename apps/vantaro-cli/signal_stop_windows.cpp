#include <windows.h>

#include "signal_stop.h"

namespace vantaro::cli {

namespace {

// The console's events under the numbers of the signals they stand for, so that the exit codes
// read as on other systems: Ctrl+C and Ctrl+Break as SIGINT (130), a closed console, a logoff or
// a shutdown as SIGHUP (129).
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            DeliverStopSignal(2);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            DeliverStopSignal(1);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// The system calls the handler on a thread of its own, never inside the interrupted code.
void InstallSignalStop() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace vantaro::cli
