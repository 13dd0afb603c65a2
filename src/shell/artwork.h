#pragma once

#include <QIcon>
#include <QPixmap>

namespace vantaro::shell {

// The program's own pictures, drawn at run time so that no image files need keeping.

// Banner picture 1, 2 or 3 (800 x 96), with or without its title and line.
QPixmap BannerPicture(int number, bool titled = true);
// The picture of the instructions tab.
QPixmap InstructionsPicture();
// The two contact buttons' pictures (0 and 1).
QIcon ContactIcon(int which);
// The icons of status bar parts 0 to 3: processor, graphics adapter, memory, usage.
QIcon StatusIcon(int part);

}  // namespace vantaro::shell
