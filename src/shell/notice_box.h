#pragma once

#include <QMessageBox>

#include "core/notice.h"

namespace vantaro::shell {

// Shows a notice as a window-modal message box and returns at once: the GUI thread never waits
// on the user. The box deletes itself when closed.
QMessageBox* ShowNotice(QWidget* parent, const core::Notice& notice);

}  // namespace vantaro::shell
