#pragma once

#include <string>

#include "platform/power_off.h"

namespace vantaro::operations {

// The count-down between the end of a batch and the power-off, driven by whoever owns a clock
// (the window ticks it once a second); the user may cancel it at any moment.
class PowerOffCountdown {
  public:
    static constexpr int kSeconds = 60;

    explicit PowerOffCountdown(platform::PowerOff& powerOff) : powerOff_(&powerOff) {}

    void Start();
    void Cancel();
    // One second has passed; at zero the machine is powered off. False once the count-down is
    // over (ended, cancelled or never started), so the owner can stop its clock.
    bool Tick();
    bool Active() const { return active_; }
    int SecondsLeft() const { return secondsLeft_; }
    // What the window shows while counting.
    std::string Text() const;
    // The reason, when the power-off itself was refused.
    const std::string& Error() const { return error_; }

  private:
    platform::PowerOff* powerOff_;
    bool active_ = false;
    int secondsLeft_ = 0;
    std::string error_;
};

}  // namespace vantaro::operations
