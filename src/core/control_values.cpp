#include "core/control_values.h"

#include "core/text_rules.h"

namespace vantaro::core {

void ControlValues::Set(const std::string& control, std::string value) {
    std::lock_guard lock(mutex_);
    values_[control] = std::move(value);
}

std::string ControlValues::Text(const std::string& control) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(control);
    return it == values_.end() ? std::string{} : it->second;
}

bool ControlValues::Checked(const std::string& control) const {
    return Number(control) == 1;
}

long long ControlValues::Number(const std::string& control, long long fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(control);
    return it == values_.end() ? fallback : TextToInt(it->second);
}

std::map<std::string, std::string> ControlValues::All() const {
    std::lock_guard lock(mutex_);
    return values_;
}

}  // namespace vantaro::core
