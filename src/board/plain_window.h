#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

#include "board/message_callbacks.h"

namespace vantaro::board {

// A borderless tool window without a taskbar button whose behaviour is attached per event
// through the program's MessageCallbackRegistry: paint, pointer, move and close events are
// dispatched to the callbacks registered for it, and it forgets them when it is destroyed.
// Closing it destroys it.
class PlainWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit PlainWindow(const QString& caption);
    ~PlainWindow() override;

    // A chosen menu command: reaches the window's command callbacks.
    void Command(int id);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Makes a plain window of the given size centred on the screen, registers the command callback,
// shows it when asked, and runs the creation callback with it. Returns at once: the window lives
// on the GUI thread's event loop. Shows "创建窗口失败！" and returns null when no window could be
// made.
PlainWindow* CreatePlainWindow(const QString& caption, QSize size,
                               const std::function<void(PlainWindow*)>& onCreate,
                               MessageCallback onCommand, bool visible);

}  // namespace vantaro::board
