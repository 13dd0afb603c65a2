#pragma once

#include <QLabel>
#include <QTimer>
#include <array>

namespace vantaro::shell {

// The banner strip `图片框3`: three pictures with the indicators `标签1`..`标签3`. A click on
// an indicator shows its picture; the timer `时钟3` advances 1 -> 2 -> 3 -> 1. The active
// indicator is the blue one: the colour is the only record of which picture shows. Until
// ShowTitles the pictures are drawn without their titles: a title's large type loads a font of
// its own size (and in Chinese the CJK font's faces at those sizes), which the window's first
// frame need not wait for.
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
    // From now on the pictures carry their titles; the one on show is drawn again at once.
    void ShowTitles();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::array<QLabel*, 3> indicators_{};
    QTimer* timer_;
    int picture_ = 0;
    bool titled_ = false;
};

}  // namespace vantaro::shell
