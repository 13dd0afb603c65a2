#include "board/window_routines.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include "board/plain_window.h"

namespace vantaro::board {

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

QPoint CentredOrigin(QSize size) {
    const QSize screen = ScreenSize();
    return QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
}

bool PlaceWindow(QWidget* window, std::optional<int> x, std::optional<int> y,
                 std::optional<int> width, std::optional<int> height, bool repaint) {
    if (!window) return false;
    const QRect current = window->geometry();
    window->setGeometry(x.value_or(current.x()), y.value_or(current.y()),
                        width.value_or(current.width()), height.value_or(current.height()));
    if (repaint) window->update();
    return true;
}

void SetTopmost(QWidget* window, bool on) {
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // Changing a window's flags hides it; bring it back as it was.
    const bool visible = window->isVisible();
    const auto state = window->windowState();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) {
        window->setWindowState(state);
        window->show();
    }
}

bool ShowOrHide(QWidget* window, bool show, bool apply) {
    if (!window) return false;
    if (apply) window->setVisible(show);
    return window->isVisible();
}

bool BringToFront(QWidget* window) {
    if (!window) return false;
    window->raise();
    window->activateWindow();
    return window->isVisible();
}

std::unique_ptr<QMenu> BuildPopupMenu(const std::vector<QString>& texts,
                                      const std::vector<int>& commands) {
    auto menu = std::make_unique<QMenu>();
    for (std::size_t i = 0; i < texts.size() && i < commands.size(); ++i) {
        menu->addAction(texts[i])->setData(commands[i]);
    }
    return menu;
}

void ShowPopupMenu(PlainWindow* window, QMenu& menu, std::optional<QPoint> at) {
    if (!window) return;
    QObject::disconnect(&menu, &QMenu::triggered, nullptr, nullptr);
    QObject::connect(&menu, &QMenu::triggered, window,
                     [window](QAction* action) { window->Command(action->data().toInt()); });
    menu.popup(at.value_or(QCursor::pos()));
}

}  // namespace vantaro::board
