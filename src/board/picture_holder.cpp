/*
 * Holds one decoded picture. Each load first discards the previous one, so a failed load leaves no
 * picture loaded.
 */
#include "board/picture_holder.h"

#include <QTransform>

namespace vantaro::board {

bool PictureHolder::LoadFromMemory(std::string_view bytes) {
    Dispose();
    if (bytes.empty()) return false;
    return picture_.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
}

bool PictureHolder::LoadFromFile(const std::string& path) {
    Dispose();
    return picture_.load(QString::fromStdString(path));
}

void PictureHolder::Dispose() {
    picture_ = QImage();
}

void PictureHolder::RotateFlip(int kind) {
    if (picture_.isNull() || kind < 1 || kind > 7) return;
    if (kind >= 4) picture_ = picture_.mirrored(true, false);
    // Kind 5 flips horizontally and then turns by 90 degrees; kind 4 only flips. Qt's y-down
    // coordinates make a positive rotate() angle turn the picture clockwise.
    const int quarterTurns = kind % 4;
    if (quarterTurns != 0) picture_ = picture_.transformed(QTransform().rotate(90 * quarterTurns));
}

}  // namespace vantaro::board
