/*
 * Turns the clipboard's picture into BMP bytes through EncodeBmpPicture, giving empty bytes when
 * the picture is null, and grabs the whole primary screen as an image.
 */
#include "board/clipboard_picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "board/canvas.h"

namespace vantaro::board {

std::string ClipboardPictureBytes() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return {};
    return EncodeBmpPicture(clipboard->image());
}

QImage GrabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return screen->grabWindow(0).toImage();
}

}  // namespace vantaro::board
