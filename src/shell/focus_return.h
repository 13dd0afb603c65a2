#pragma once

#include <QPointer>
#include <QWidget>

namespace vantaro::shell {

// A modal dialog (the file dialogs) takes the keyboard focus; when it closes, Qt gives it back
// to the window as "active window" focus, which draws no focus ring and tells a screen reader of
// no focus change. This gives the focus back to `focused` as a focus change of its own
// (Qt::OtherFocusReason, with the ring shown) once its window is active again: at once when it
// is, otherwise at its next activation.
void ReturnFocusAfterDialog(QPointer<QWidget> focused);

// The widget of `window` that has the keyboard focus now, or `fallback` when none has.
QPointer<QWidget> FocusBeforeDialog(QWidget* window, QWidget* fallback);

}  // namespace vantaro::shell
