#pragma once

#include <map>
#include <mutex>
#include <string>

namespace vantaro::core {

// The current values of the window's controls, keyed by control name (check boxes "1"/"0",
// combo boxes their selected index, edit boxes their text). The window keeps it current on every
// change; workers read it from their own threads. The command-line tool fills it from options.
class ControlValues {
  public:
    void Set(const std::string& control, std::string value);
    void SetChecked(const std::string& control, bool checked) { Set(control, checked ? "1" : "0"); }
    std::string Text(const std::string& control) const;
    bool Checked(const std::string& control) const;
    // TextToInt of the value; fallback when the control has no value yet.
    long long Number(const std::string& control, long long fallback = 0) const;
    // Every control that has a value, for describing a batch to another machine.
    std::map<std::string, std::string> All() const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
};

}  // namespace vantaro::core
