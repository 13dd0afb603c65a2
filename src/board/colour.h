#pragma once

#include <QColor>
#include <cstdint>

namespace vantaro::board {

// Colours are 0x00BBGGRR values, as the board's settings give them (255 is red).
using Colour = std::uint32_t;

inline QColor ToQColor(Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

inline Colour FromRgb(QRgb rgb) {
    return static_cast<Colour>(qRed(rgb)) | static_cast<Colour>(qGreen(rgb)) << 8 |
           static_cast<Colour>(qBlue(rgb)) << 16;
}

}  // namespace vantaro::board
