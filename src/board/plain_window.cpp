/*
 * Turns the Qt events of a frameless tool window into numbered dispatches through the program's
 * callback registry. Commands carry their id in wParam. Pointer events carry the held buttons in
 * wParam and the packed position in lParam. The destructor forgets the window's callbacks.
 * CreatePlainWindow builds the window, checks that a native window exists, centres it, registers
 * the command callback, shows it if asked, and then runs onCreate.
 */
#include "board/plain_window.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMoveEvent>

#include "board/window_routines.h"

namespace vantaro::board {

PlainWindow::PlainWindow(const QString& caption)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setWindowTitle(caption);
    // Closing deletes the window, and its destructor then removes its key from the registry.
    setAttribute(Qt::WA_DeleteOnClose);
    // The callbacks paint the whole client area themselves.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PlainWindow::~PlainWindow() {
    ForgetWindowCallbacks(this);
}

void PlainWindow::Command(int id) {
    DispatchMessageCallbacks(this, kCommandMessage, id, 0);
}

void PlainWindow::paintEvent(QPaintEvent*) {
    DispatchMessageCallbacks(this, kPaintMessage, 0, 0);
}

void PlainWindow::mousePressEvent(QMouseEvent* event) {
    const auto point = PackPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        // wParam holds the buttons still held after this press, including the one pressed.
        DispatchMessageCallbacks(this, kLeftButtonDownMessage, event->buttons(), point);
    } else if (event->button() == Qt::RightButton) {
        DispatchMessageCallbacks(this, kRightButtonDownMessage, event->buttons(), point);
    }
}

void PlainWindow::mouseMoveEvent(QMouseEvent* event) {
    DispatchMessageCallbacks(this, kMouseMoveMessage, event->buttons(),
                             PackPoint(event->position().toPoint()));
}

void PlainWindow::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release is reported; a right release has no message.
    if (event->button() == Qt::LeftButton) {
        DispatchMessageCallbacks(this, kLeftButtonUpMessage, event->buttons(),
                                 PackPoint(event->position().toPoint()));
    }
}

void PlainWindow::moveEvent(QMoveEvent* event) {
    // For this parentless window, pos() is the new top-left corner on the screen, packed into
    // 16-bit halves.
    DispatchMessageCallbacks(this, kMoveMessage, 0, PackPoint(event->pos()));
}

void PlainWindow::closeEvent(QCloseEvent* event) {
    DispatchMessageCallbacks(this, kCloseMessage, 0, 0);
    // The close is always accepted, so close callbacks cannot keep the window open.
    event->accept();
}

PlainWindow* CreatePlainWindow(const QString& caption, QSize size,
                               const std::function<void(PlainWindow*)>& onCreate,
                               MessageCallback onCommand, bool visible) {
    auto* window = new PlainWindow(caption);
    window->winId();  // makes the native window now, so that a failure shows here
    if (!window->windowHandle()) {
        // The window is deleted before the error box appears, and the caller gets null.
        delete window;
        QMessageBox::critical(nullptr, QString(), QStringLiteral("创建窗口失败！"));
        return nullptr;
    }
    const QPoint origin = CentredOrigin(size);
    window->setGeometry(origin.x(), origin.y(), size.width(), size.height());
    // The command callback is registered before the window is shown. onCreate runs last, so it
    // receives an already shown window when visible is true.
    if (onCommand) RegisterMessageCallback(window, kCommandMessage, std::move(onCommand));
    if (visible) window->show();
    if (onCreate) onCreate(window);
    return window;
}

}  // namespace vantaro::board
