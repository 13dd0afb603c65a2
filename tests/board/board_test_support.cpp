#include "board_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>

namespace vantaro::test {

void EnsureApplication() {
    static QApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "board_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)application;
}

std::string FieldMap::Text(const std::string& control) const {
    auto found = values.find(control);
    return found == values.end() ? std::string() : found->second;
}

void FieldMap::SetText(const std::string& control, const std::string& text) {
    values[control] = text;
}

namespace {

void Send(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

void Press(QWidget* widget, QPoint point, Qt::MouseButton button) {
    Send(widget, QEvent::MouseButtonPress, point, button, button);
}

void MoveTo(QWidget* widget, QPoint point) {
    Send(widget, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
}

void Release(QWidget* widget, QPoint point, Qt::MouseButton button) {
    Send(widget, QEvent::MouseButtonRelease, point, button, Qt::NoButton);
}

bool WritePicture(const std::string& path, int width, int height, const char* format) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    return picture.save(QString::fromStdString(path), format);
}

}  // namespace vantaro::test
