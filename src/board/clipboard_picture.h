#pragma once

#include <QImage>
#include <string>

namespace vantaro::board {

// The picture on the clipboard as the bytes of a BMP file; empty when it holds none.
std::string ClipboardPictureBytes();

// The whole screen's pixels; a null picture where the desktop does not let them be read.
QImage GrabScreen();

}  // namespace vantaro::board
