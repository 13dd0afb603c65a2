#pragma once

#include <QImage>
#include <string>
#include <string_view>

namespace vantaro::board {

// The last picture a canvas loaded: JPEG, PNG or BMP bytes decoded by Qt's image readers.
class PictureHolder {
  public:
    bool LoadFromMemory(std::string_view bytes);
    bool LoadFromFile(const std::string& path);
    void Dispose();
    // Null when no picture is loaded.
    const QImage* Picture() const { return picture_.isNull() ? nullptr : &picture_; }
    int Width() const { return picture_.width(); }
    int Height() const { return picture_.height(); }
    // The eight rotate-flip kinds: 0-3 turn by 0, 90, 180, 270 degrees clockwise; 4-7 do the
    // same after a horizontal flip.
    void RotateFlip(int kind);

  private:
    QImage picture_;
};

}  // namespace vantaro::board
