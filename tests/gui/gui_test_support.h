#pragma once

#include <QApplication>
#include <QStringList>
#include <functional>

namespace vantaro::test {

// The one application object of a GUI test program, on Qt's offscreen platform. Kept to the
// end of the process: Qt's own clean-up at exit expects it still there.
QApplication& GuiApp();

// Waits for the condition while the event loop runs; the bound only ends a hung test.
bool WaitFor(const std::function<bool()>& condition);

// A real drag and drop of local paths onto a widget; both events must be accepted.
void DropPaths(QWidget* target, const QStringList& paths);

}  // namespace vantaro::test
