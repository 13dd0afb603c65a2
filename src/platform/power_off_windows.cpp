#include <windows.h>

#include "platform/power_off.h"

namespace vantaro::platform {

namespace {

std::string LastErrorText(const char* what) {
    return std::string(what) + " failed: error " + std::to_string(::GetLastError());
}

// Powering off needs the shutdown privilege, which a process holds but has disabled.
bool EnableShutdownPrivilege(std::string* error) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        if (error) *error = LastErrorText("OpenProcessToken");
        return false;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool enabled =
        ::LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid) &&
        ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
        ::GetLastError() == ERROR_SUCCESS;
    if (!enabled && error) *error = LastErrorText("AdjustTokenPrivileges");
    ::CloseHandle(token);
    return enabled;
}

}  // namespace

bool SystemPowerOff::PowerOffMachine(std::string* error) {
    if (!EnableShutdownPrivilege(error)) return false;
    // The program's own count-down has already run: no second one, applications are asked to
    // close, and the reason is a planned application shutdown.
    if (!::InitiateSystemShutdownExW(nullptr, nullptr, 0, TRUE, FALSE,
                                     SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_FLAG_PLANNED)) {
        if (error) *error = LastErrorText("InitiateSystemShutdownExW");
        return false;
    }
    return true;
}

}  // namespace vantaro::platform
