#pragma once

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QStringList>
#include <functional>

#include <gtest/gtest.h>

namespace vantaro::test {

// The one application object of a GUI test program, on Qt's offscreen platform. Kept to the
// end of the process: Qt's own clean-up at exit expects it still there.
QApplication& GuiApp();

// Waits for the condition while the event loop runs; the bound only ends a hung test.
bool WaitFor(const std::function<bool()>& condition);

// A real drag and drop of local paths onto a widget; both events must be accepted. Returns once
// the window has listed what the drop asked for (WaitForListing), unless told not to wait.
void DropPaths(QWidget* target, const QStringList& paths, bool waitForListing = true);
// Waits until the window's list has served and answered every path it was asked to list: the
// listing runs off the GUI thread, and its rows come in later.
bool WaitForListing(QWidget* window);

// A dark theme's palette, as a desktop set to a dark look gives the program.
QPalette DarkPalette();

// The message box on screen, or null.
QMessageBox* OpenNotice();
// Closes every message box, so that the next test starts without one.
void CloseNotices();
// The menu's entry with this text, or null (the test fails then).
QAction* MenuAction(QMenu* menu, const char* text);
// The control a test looked for by name, which must be there (the test fails otherwise).
template <typename T>
T* Found(T* control, const char* name) {
    EXPECT_NE(control, nullptr) << name;
    return control;
}
// A cell as the view shows it.
QString Cell(QAbstractItemModel* model, int row, int column);

}  // namespace vantaro::test
