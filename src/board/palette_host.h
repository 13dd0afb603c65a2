#pragma once

#include <QFrame>
#include <functional>

#include "board/palette.h"

namespace vantaro::board {

// The shape box `外形框1` that shows the tool palette and takes its clicks: a left press selects
// and runs a tool, a right release runs the tool's second action, hovering frames the tool under
// the pointer.
class PaletteHost final : public QFrame {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(int index)> left;
        std::function<void(int index)> right;
        std::function<void()> leftReleased;
    };
    PaletteHost(Palette& palette, Actions actions, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    Palette& palette_;
    Actions actions_;
};

}  // namespace vantaro::board
