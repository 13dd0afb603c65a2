#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/notice.h"
#include "operations/power_off_countdown.h"

namespace vantaro::shell {

// The count-down before "全部完毕自动关机" powers the machine off: a small window on top of the
// others that shows the seconds left and lets the user cancel (`按钮_取消关机`). A clock ticks
// it once a second; when the count reaches zero the machine is powered off, and a refusal is
// told through `notify`.
class PowerOffPrompt final : public QWidget {
    Q_OBJECT
  public:
    PowerOffPrompt(platform::PowerOff& powerOff, std::function<void(const core::Notice&)> notify,
                   QWidget* parent);

    // Starts the count from the full minute again and shows the window.
    void Begin();
    void Cancel();
    // One second has passed. False once the count-down is over.
    bool Tick();
    const operations::PowerOffCountdown& Countdown() const { return countdown_; }

  private:
    void End();

    operations::PowerOffCountdown countdown_;
    std::function<void(const core::Notice&)> notify_;
    QLabel* text_;
    QPushButton* cancel_;
    QTimer* clock_;
};

}  // namespace vantaro::shell
