#pragma once

#include <string>

namespace vantaro::board {

// The four fields of the watermark-removal page that a rectangle dragged on the board fills.
inline constexpr const char* kRemovalXControl = "编辑框_X轴";
inline constexpr const char* kRemovalYControl = "编辑框_Y轴";
inline constexpr const char* kRemovalWidthControl = "编辑框_X轴宽度";
inline constexpr const char* kRemovalHeightControl = "编辑框_Y轴宽度";

// How the board reads and writes those fields; the main window gives its edit boxes through it.
// Called on the GUI thread.
class RemovalFields {
  public:
    virtual ~RemovalFields() = default;
    virtual std::string Text(const std::string& control) const = 0;
    virtual void SetText(const std::string& control, const std::string& text) = 0;
};

}  // namespace vantaro::board
