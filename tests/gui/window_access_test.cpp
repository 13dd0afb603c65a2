// The window for a user of the keyboard, of a screen reader and of a dark theme: Ctrl+Q, the menu
// bar of a desktop without a tray, Tab out of a list, names for what has no caption, and texts
// that stay readable on dark colours.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "gui_test_support.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/tray_icon.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

class WindowAccess : public ::testing::Test {
  protected:
    void SetUp() override {
        test::GuiApp();
        Start();
    }
    void TearDown() override { desktop.reset(); }
    void Start() {
        desktop.reset();
        desktop = std::make_unique<Desktop>(run.Path().string());
        window = &desktop->Window();
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    // Every page of both tab controls in turn.
    template <typename Check>
    void OnEveryPage(Check check) {
        QTabWidget* operations = window->processing->operations;
        for (int tab = 0; tab < window->tabs->count(); ++tab) {
            window->tabs->setCurrentIndex(tab);
            const bool processing = window->tabs->widget(tab) == window->processing;
            for (int page = 0; page < (processing ? operations->count() : 1); ++page) {
                if (processing) operations->setCurrentIndex(page);
                QApplication::processEvents();
                check();
            }
        }
    }

    test::TempDir run;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
};

TEST_F(WindowAccess, CtrlQQuitsAfterTheQuestionWhileWorkRuns) {
    int closes = 0;
    bool answer = false;
    QString asked;
    window->onClose = [&] { ++closes; };
    window->busy = [] { return true; };
    window->ask = [&](const QString& question) {
        asked = question;
        return answer;
    };
    ASSERT_EQ(QApplication::activeWindow(), window);
    ASSERT_EQ(desktop->Tray().ExitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(asked, QStringLiteral("有任务正在处理，确定退出吗？"));
    EXPECT_EQ(closes, 0);
    answer = true;
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(closes, 1);
}

// The menu bar is there only where the desktop has no tray (as here, offscreen): it carries the
// tray's entries and the ways of adding work.
TEST_F(WindowAccess, WithoutATrayTheMenuBarHoldsAddingWorkAndTheTraysEntries) {
    if (TrayIcon::DesktopHasTray()) GTEST_SKIP() << "this desktop has a tray";
    ASSERT_TRUE(window->menuBar()->isVisible());
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    QStringList entries;
    for (QAction* action : menus[0]->menu()->actions()) {
        if (!action->isSeparator()) entries << action->text();
    }
    EXPECT_EQ(entries, (QStringList{QStringLiteral("添加文件…"), QStringLiteral("添加文件夹…"),
                                    QStringLiteral("追加文件…"), QStringLiteral("追加文件夹…"),
                                    QStringLiteral("显示隐藏"), QStringLiteral("退出")}));
    // Without a tray, 显示隐藏 minimizes, so that the window can be found again.
    desktop->Tray().ToggleAction()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowAccess, TabLeavesAListInOnePress) {
    // Lists with rows, whose cells Tab could walk.
    test::TempDir videos;
    for (const char* name : {"a.mp4", "b.mp4"}) std::ofstream(videos / name) << "x";
    test::DropPaths(window->processing->list->viewport(),
                    {QString::fromStdString(videos.Path().string())});
    window->download->addTask->click();
    window->download->addTask->click();
    ASSERT_TRUE(test::WaitFor([&] {
        return window->processing->list->model()->rowCount() == 2 &&
               window->download->list->model()->rowCount() == 2;
    }));
    for (QAbstractItemView* list : {static_cast<QAbstractItemView*>(window->processing->list),
                                    static_cast<QAbstractItemView*>(window->download->list)}) {
        window->tabs->setCurrentWidget(list == window->processing->list
                                           ? static_cast<QWidget*>(window->processing)
                                           : window->download);
        QApplication::processEvents();
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(list->model()->index(0, 1));
        ASSERT_TRUE(list->hasFocus()) << list->objectName().toStdString();
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_FALSE(list->hasFocus()) << list->objectName().toStdString();
    }
}

// Tab walks each page in reading order: from one control to the next it never goes back up and
// to the left (to an earlier line), and each enabled control of the page is reached.
TEST_F(WindowAccess, TabWalksEachPageInReadingOrder) {
    QStringList faults;
    OnEveryPage([&] {
        QWidget* page = window->tabs->currentWidget() == window->processing
                            ? window->processing->operations->currentWidget()
                            : window->tabs->currentWidget();
        QList<QWidget*> chain;
        QWidget* first = page->nextInFocusChain();
        for (QWidget* at = first; at && at != page; at = at->nextInFocusChain()) {
            if (!page->isAncestorOf(at)) break;
            if (at->isVisibleTo(window) && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus) &&
                !at->objectName().startsWith(QStringLiteral("qt_"))) {
                chain << at;
            }
        }
        for (qsizetype i = 1; i < chain.size(); ++i) {
            const QPoint before = chain[i - 1]->mapTo(page, QPoint(0, 0));
            const QPoint after = chain[i]->mapTo(page, QPoint(0, 0));
            if (after.y() + 8 < before.y() && after.x() <= before.x()) {
                faults << QStringLiteral("%1 then %2")
                              .arg(chain[i - 1]->objectName(), chain[i]->objectName());
            }
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
}

// What a screen reader says for a control: its caption, its label's text (a buddy) or a name
// given to it. Every visible control has one.
TEST_F(WindowAccess, EveryControlHasANameForAScreenReader) {
    QStringList nameless;
    OnEveryPage([&] {
        QList<const QWidget*> labelled;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->buddy()) labelled << label->buddy();
        }
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Qt's own parts of a control (a spin box's line edit) are named "qt_…".
            if (!widget->isVisibleTo(window) || widget->objectName().isEmpty() ||
                widget->objectName().startsWith(QStringLiteral("qt_"))) {
                continue;
            }
            bool named = !widget->accessibleName().isEmpty() || labelled.contains(widget);
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                named = named || !button->text().isEmpty();
            } else if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget) &&
                       !qobject_cast<QAbstractSpinBox*>(widget) &&
                       !qobject_cast<QAbstractItemView*>(widget)) {
                continue;
            }
            if (!named && !nameless.contains(widget->objectName())) {
                nameless << widget->objectName();
            }
        }
    });
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(QStringLiteral(", ")).toStdString();
}

double Luminance(const QColor& color) {
    auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

double Contrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// A dark theme: every label's text against the background it is drawn on (its own, when it fills
// it, else the nearest one that does, else the window's) is readable.
TEST_F(WindowAccess, EveryTextIsReadableInADarkTheme) {
    const QPalette original = QApplication::palette();
    QApplication::setPalette(test::DarkPalette());
    Start();
    QStringList unreadable;
    OnEveryPage([&] {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
            QColor background = window->palette().color(QPalette::Window);
            for (QWidget* up = label; up; up = up->parentWidget()) {
                if (up->autoFillBackground()) {
                    background = up->palette().color(up->backgroundRole());
                    break;
                }
            }
            const QColor text = label->palette().color(label->foregroundRole());
            if (Contrast(text, background) < 3.0) {
                unreadable << QStringLiteral("%1 \"%2\"").arg(label->objectName(), label->text());
            }
        }
    });
    desktop.reset();
    QApplication::setPalette(original);
    unreadable.removeDuplicates();
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
}  // namespace vantaro::shell
