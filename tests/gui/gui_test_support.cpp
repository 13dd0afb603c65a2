#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Under the leak checker: fontconfig keeps its caches for the life of the process by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace vantaro::test {

QPalette DarkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(45, 45, 45));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::ToolTipBase, QColor(30, 30, 30));
    palette.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    palette.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

QApplication& GuiApp() {
    static int argc = 1;
    static char name[] = "vantaro_gui_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings that a user chose to keep must not reach a test's window, nor a test's the user's.
    static QTemporaryDir config;
    [[maybe_unused]] static const bool isolated =
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    static auto* app = new QApplication(argc, argv);
    return *app;
}

bool WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 60000);
}

void DropPaths(QWidget* target, const QStringList& paths, bool waitForListing) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.push_back(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(drop.isAccepted());
    if (waitForListing) {
        ASSERT_TRUE(WaitForListing(target->window()));
    }
}

bool WaitForListing(QWidget* window) {
    // Found by name and asked through its property: this library does not link the window's.
    const auto imports = window->findChildren<QObject*>(QStringLiteral("列表导入"));
    const bool idle = WaitFor([&] {
        for (QObject* import : imports) {
            if (!import->property("idle").toBool()) return false;
        }
        return true;
    });
    // The rows' model takes up the change in the same turn as the answer; what the answer set
    // off (a notice, the status line) comes after it.
    QApplication::processEvents();
    return idle;
}

QMessageBox* OpenNotice() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) return box;
    }
    return nullptr;
}

void CloseNotices() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget)) widget->close();
    }
}

QAction* MenuAction(QMenu* menu, const char* text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8(text)) return action;
    }
    ADD_FAILURE() << text;
    return nullptr;
}

QString Cell(QAbstractItemModel* model, int row, int column) {
    return model->data(model->index(row, column)).toString();
}

}  // namespace vantaro::test
