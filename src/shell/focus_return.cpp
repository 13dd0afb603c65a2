#include "shell/focus_return.h"

#include <QApplication>
#include <QEvent>

namespace vantaro::shell {

namespace {

void GiveFocus(QWidget* focused) {
    if (!focused->isVisible() || !focused->isEnabled()) return;
    // The dialog was a step of keyboard work: the ring shows where the keys go now.
    focused->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (focused->hasFocus()) focused->clearFocus();
    focused->setFocus(Qt::OtherFocusReason);
}

// Waits for the window's next activation, once.
class OnActivation : public QObject {
  public:
    OnActivation(QWidget* window, QPointer<QWidget> focused)
        : QObject(window), focused_(std::move(focused)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            watched->removeEventFilter(this);
            // After Qt's own restore of the focus, which this activation is about to make.
            QPointer<QWidget> focused = focused_;
            QMetaObject::invokeMethod(
                parent(),
                [focused] {
                    if (focused) GiveFocus(focused);
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

  private:
    QPointer<QWidget> focused_;
};

}  // namespace

QPointer<QWidget> FocusBeforeDialog(QWidget* window, QWidget* fallback) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != window) focused = window->focusWidget();
    return focused ? focused : fallback;
}

void ReturnFocusAfterDialog(QPointer<QWidget> focused) {
    if (!focused) return;
    QWidget* window = focused->window();
    if (window->isActiveWindow()) return GiveFocus(focused);
    new OnActivation(window, focused);
    window->activateWindow();
}

}  // namespace vantaro::shell
