#include <windows.h>

#include <tlhelp32.h>

#include "platform/process_tree.h"

namespace vantaro::platform {

// A snapshot of the system's processes, looked through for one whose parent is `pid`.
bool HasChildProcesses(long pid) {
    if (pid <= 0) return false;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !found;
         more = ::Process32NextW(snapshot, &entry)) {
        found = entry.th32ParentProcessID == static_cast<DWORD>(pid) &&
                entry.th32ProcessID != static_cast<DWORD>(pid);
    }
    ::CloseHandle(snapshot);
    return found;
}

}  // namespace vantaro::platform
