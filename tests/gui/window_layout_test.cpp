// The main window at its designed size: every page of both tab controls shows each visible
// control whole, inside its parents and over no other control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <vector>

#include "gui_test_support.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

constexpr QSize kDesignedSize(803, 699);

bool IsControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QProgressBar*>(widget);
}

// Whether the widget is a part of another control (a combo box's line edit, a view's header,
// a scroll bar's buttons), not a control of the window.
bool InsideAControl(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (IsControl(up)) return true;
    }
    return false;
}

std::vector<QWidget*> VisibleControls(QWidget* window) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow()) continue;
        if (IsControl(widget) && !InsideAControl(widget, window)) controls.push_back(widget);
    }
    return controls;
}

QString Describe(const QWidget* widget) {
    QString name = widget->objectName();
    if (name.isEmpty()) {
        if (auto* label = qobject_cast<const QLabel*>(widget)) name = label->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(widget)) name = button->text();
    }
    return QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), name.left(20));
}

QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// What is wrong with the controls now showing: one line each.
QStringList LayoutFaults(QWidget* window) {
    QStringList faults;
    const auto controls = VisibleControls(window);
    for (const QWidget* control : controls) {
        const QSize needed = control->minimumSizeHint();
        if (control->width() < needed.width() || control->height() < needed.height()) {
            faults << QStringLiteral("%1 is %2x%3, needs %4x%5")
                          .arg(Describe(control))
                          .arg(control->width())
                          .arg(control->height())
                          .arg(needed.width())
                          .arg(needed.height());
        }
        for (const QWidget* up = control->parentWidget(); up && up != window->parentWidget();
             up = up->parentWidget()) {
            if (!QRect(QPoint(0, 0), up->size())
                     .contains(QRect(control->mapTo(up, QPoint(0, 0)), control->size()))) {
                faults << QStringLiteral("%1 is cut by %2").arg(Describe(control), Describe(up));
                break;
            }
        }
    }
    for (std::size_t a = 0; a < controls.size(); ++a) {
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            if (controls[a]->isAncestorOf(controls[b]) || controls[b]->isAncestorOf(controls[a])) {
                continue;
            }
            if (InWindow(controls[a], window).intersects(InWindow(controls[b], window))) {
                faults << QStringLiteral("%1 overlaps %2")
                              .arg(Describe(controls[a]), Describe(controls[b]));
            }
        }
    }
    return faults;
}

TEST(WindowLayout, EveryPageAtTheDesignedSizeShowsEachControlWholeAndApart) {
    test::GuiApp();
    test::TempDir run;
    Desktop desktop(run.Path().string());
    MainWindow* window = &desktop.Window();
    window->show();
    window->resize(kDesignedSize);
    QApplication::processEvents();
    ASSERT_EQ(window->size(), kDesignedSize)
        << "the window's least size is " << window->minimumSizeHint().width() << "x"
        << window->minimumSizeHint().height();

    QTabWidget* tabs = window->tabs;
    QTabWidget* operations = window->processing->operations;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        const int pages = tabs->widget(tab) == window->processing ? operations->count() : 1;
        for (int page = 0; page < pages; ++page) {
            if (tabs->widget(tab) == window->processing) operations->setCurrentIndex(page);
            QApplication::processEvents();
            const QString where =
                tabs->tabText(tab) +
                (pages > 1 ? QStringLiteral(" / ") + operations->tabText(page) : QString());
            const QStringList faults = LayoutFaults(window);
            EXPECT_TRUE(faults.isEmpty())
                << where.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
        }
    }
}

}  // namespace
}  // namespace vantaro::shell
