/*
 * Turns polled pointer state into event-style reports and decides when a window docked at a screen
 * edge slides out of view or comes back. The timer of GlobalMouseHook calls Poll, which compares
 * the pointer's place and buttons with the previous poll and passes each change to the callback
 * through Report. EdgeAutoHide takes those reports together with the window's geometry and returns
 * the move and always-on-top change to apply. Between calls it keeps whether the window is hidden.
 */
#include "board/mouse_hook.h"

#include <QCursor>
#include <QGuiApplication>
#include <cstdint>

#include "board/message_callbacks.h"

namespace vantaro::board {

GlobalMouseHook::GlobalMouseHook(Callback callback, QObject* parent)
    : QObject(parent), callback_(std::move(callback)) {
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, &GlobalMouseHook::Poll);
    timer_.start();
}

void GlobalMouseHook::Report(int message, QPoint screenPoint) {
    if (!callback_) return;
    // Coordinates wrap at 16 bits and are then clamped: an x of -5 is reported as 0.
    const int x = static_cast<std::int16_t>(screenPoint.x());
    const int y = static_cast<std::int16_t>(screenPoint.y());
    callback_(message, x < 0 ? 0 : x, y < 0 ? 0 : y);
}

void GlobalMouseHook::Poll() {
    const QPoint point = QCursor::pos();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // The first poll only records a baseline, so a button already held at start is not reported as
    // a press.
    if (first_) {
        first_ = false;
        lastPoint_ = point;
        lastButtons_ = buttons;
        return;
    }
    if (point != lastPoint_) Report(kMouseMoveMessage, point);
    // XOR leaves only the buttons whose state changed. Right-button releases are never reported.
    const Qt::MouseButtons changed = buttons ^ lastButtons_;
    if (changed & Qt::LeftButton) {
        Report(buttons & Qt::LeftButton ? kLeftButtonDownMessage : kLeftButtonUpMessage, point);
    }
    if (changed & Qt::RightButton && buttons & Qt::RightButton) {
        Report(kRightButtonDownMessage, point);
    }
    lastPoint_ = point;
    lastButtons_ = buttons;
}

EdgeAutoHide::Step EdgeAutoHide::OnPointer(int message, int x, int y, int left, int width,
                                           int screenWidth, bool boardExists) {
    Note(message, x, y);
    Step step;
    const HotRectangle& hot = hotRectangle;
    if (hidden_) {
        if (x >= hot.left - 3 && x <= hot.right + 3 && y >= hot.top && y <= hot.bottom) {
            // A window hidden past the left edge (its left is -width, so below 4) comes back to 0.
            // One hidden past the right edge comes back to screenWidth - width + 1, for example
            // 1920 - 300 + 1 = 1621.
            step.left = left < 4 ? 0 : screenWidth - width + 1;
            if (!boardExists) step.topmost = false;
            hidden_ = false;
        }
        return step;
    }
    // A window within 4 pixels of either screen edge counts as touching it.
    const bool touchesEdge = left < 4 || left + width > screenWidth - 4;
    const bool pointerInside = x >= hot.left && x <= hot.right && y >= hot.top && y <= hot.bottom;
    if (!touchesEdge || pointerInside) return step;
    // The window is pushed fully off-screen and made topmost so that it comes back above other
    // windows.
    step.left = left < 4 ? -width : screenWidth + 1;
    step.topmost = true;
    hidden_ = true;
    return step;
}

}  // namespace vantaro::board
