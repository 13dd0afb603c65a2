#pragma once

#include <string>

namespace vantaro::platform {

// Powers the machine off. One real implementation per system (systemd-logind, or Windows'
// InitiateSystemShutdownExW); tests use a fake.
class PowerOff {
  public:
    virtual ~PowerOff() = default;
    // False, with the reason, when the request was refused or could not be made.
    virtual bool PowerOffMachine(std::string* error) = 0;
};

// Asks systemd-logind through "systemctl poweroff", run from an argument vector; on Windows,
// asks the system with the shutdown privilege enabled.
class SystemPowerOff final : public PowerOff {
  public:
    bool PowerOffMachine(std::string* error) override;
};

}  // namespace vantaro::platform
