/*
 * Counts a power-off delay down one Tick at a time, and at zero powers off and keeps any refusal
 * text.
 */
#include "operations/power_off_countdown.h"

namespace vantaro::operations {

void PowerOffCountdown::Start() {
    active_ = true;
    secondsLeft_ = kSeconds;
    error_.clear();
}

void PowerOffCountdown::Cancel() {
    active_ = false;
}

bool PowerOffCountdown::Tick() {
    if (!active_) return false;
    // Starting from 60, the sixtieth call reaches zero.
    if (--secondsLeft_ > 0) return true;
    active_ = false;
    powerOff_->PowerOffMachine(&error_);
    return false;
}

std::string PowerOffCountdown::Text() const {
    return "全部完毕，" + std::to_string(secondsLeft_) + " 秒后自动关机";
}

}  // namespace vantaro::operations
