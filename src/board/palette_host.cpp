/*
 * Connects the Qt events of the palette's frame to Palette and to the actions its owner supplies.
 * Every handler that may change the palette's picture then asks for a repaint.
 */
#include "board/palette_host.h"

#include <QMouseEvent>
#include <QPainter>

namespace vantaro::board {

PaletteHost::PaletteHost(Palette& palette, Actions actions, QWidget* parent)
    : QFrame(parent), palette_(palette), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("外形框1"));
    setMouseTracking(true);
}

void PaletteHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole palette picture is painted to the widget's current size.
    palette_.Picture().PaintToWindow(painter, size());
}

void PaletteHost::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    palette_.Hover(point.x(), point.y());
    update();
}

void PaletteHost::leaveEvent(QEvent*) {
    // The point (-1, -1) hit-tests to kNoTool, so leaving the frame clears the hover frame.
    palette_.Hover(-1, -1);
    update();
}

void PaletteHost::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    // The left action runs only when the press lands on a tool 1..4, which is when SelectTool
    // returns true. It receives the index that is now current.
    if (palette_.SelectTool(palette_.HitTest(point.x(), point.y())) && actions_.left) {
        actions_.left(palette_.Current());
    }
    update();
}

void PaletteHost::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (actions_.leftReleased) actions_.leftReleased();
    } else if (event->button() == Qt::RightButton) {
        // The right action gets the raw hit-test result, which may be kNoTool or 5 and above.
        if (actions_.right) actions_.right(palette_.HitTest(point.x(), point.y()));
        update();
    }
}

}  // namespace vantaro::board
