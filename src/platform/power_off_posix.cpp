#include "platform/power_off.h"

#include "platform/process.h"

namespace vantaro::platform {

bool SystemPowerOff::PowerOffMachine(std::string* error) {
    auto child = ChildProcess::Spawn({"systemctl", "poweroff"}, {}, error);
    if (!child) return false;
    std::string output;
    char buffer[512];
    for (long n; (n = child->Read(buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    if (child->Wait() == 0) return true;
    if (error) *error = output;
    return false;
}

}  // namespace vantaro::platform
