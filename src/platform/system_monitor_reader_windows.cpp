#include <windows.h>

#include "platform/system_monitor.h"
#include "platform/wide_text.h"

namespace vantaro::platform {

namespace {

// The name the processor gives itself, as Windows keeps it for the first processor.
std::string ReadProcessor() {
    wchar_t name[256] = {};
    DWORD size = sizeof name;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                       L"ProcessorNameString", RRF_RT_REG_SZ, nullptr, name,
                       &size) != ERROR_SUCCESS) {
        return {};
    }
    std::string text = Narrow(name);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The adapter that shows the desktop.
std::string ReadGraphics() {
    DISPLAY_DEVICEW device{};
    device.cb = sizeof device;
    for (DWORD i = 0; ::EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
        if (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) return Narrow(device.DeviceString);
    }
    return {};
}

std::string ReadMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) return {};
    return MemoryText(static_cast<double>(status.ullTotalPhys));
}

double Ticks(const FILETIME& time) {
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime);
}

}  // namespace

HardwareSummary ReadHardwareSummary() {
    return {ReadProcessor(), ReadGraphics(), ReadMemory()};
}

std::optional<ProcessorTimes> ReadProcessorTimes() {
    FILETIME idle, kernel, user;
    if (!::GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
    // Kernel time includes the idle time, summed over every processor.
    return ProcessorTimes{Ticks(idle), Ticks(kernel) + Ticks(user)};
}

}  // namespace vantaro::platform
