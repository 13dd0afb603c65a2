#pragma once

#include <QLabel>
#include <QTimer>
#include <array>

namespace vantaro::shell {

// The banner strip `图片框3`: three pictures with the indicators `标签1`..`标签3`. A click on
// an indicator shows its picture; the timer `时钟3` advances 1 -> 2 -> 3 -> 1. The active
// indicator is the blue one: the colour is the only record of which picture shows.
class Banner : public QLabel {
    Q_OBJECT
  public:
    explicit Banner(QWidget* parent);

    QTimer* Timer() const { return timer_; }
    // The indicator with the blue background (1..3), 0 when none is.
    int ActiveIndicator() const;
    // The picture on show (1..3).
    int Picture() const { return picture_; }
    void Show(int number);
    void Advance();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::array<QLabel*, 3> indicators_{};
    QTimer* timer_;
    int picture_ = 0;
};

}  // namespace vantaro::shell
