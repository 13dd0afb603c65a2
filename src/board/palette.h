#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/canvas.h"

namespace vantaro::board {

// The tools of the palette, by id.
inline constexpr int kScreenToolId = 99;
inline constexpr int kRectangleToolId = 5;
inline constexpr int kPictureToolId = 17;
inline constexpr int kConfirmToolId = 20;
inline constexpr std::array<int, 4> kPaletteToolIds = {kScreenToolId, kRectangleToolId,
                                                       kPictureToolId, kConfirmToolId};
// A hit test's answer for a point outside the palette's columns.
inline constexpr int kNoTool = -2;

// A cell in the host's client coordinates; right and bottom are outside it.
struct CellRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CellRectangle&) const = default;
};

// Two columns of square cells from (5, 5), one pixel apart, sized from the host's width.
struct PaletteGeometry {
    int cellSize = 0;
    std::array<CellRectangle, 4> cells{};
    int hostHeight = 0;  // the bottom of the last cell plus 6
};
PaletteGeometry ComputePaletteGeometry(int hostWidth);

// The 1-based tool index under the point, kNoTool left of, above or right of the columns.
// Rows below the second give 5 and more: callers treat anything outside 1..4 as no tool.
int PaletteHitTest(int cellSize, int x, int y);

struct PaletteTool {
    int id = 0;
    CellRectangle cell;
    std::string icon;  // PNG bytes
};

// The four tools' icons: 20x20 PNG pictures with transparency.
std::string ToolIconPng(int toolId);

// The tool palette: its tools, its picture, and which tool is selected and hovered. The
// selection outlives the snapshot window; the tools and the picture are made again each time it
// opens.
class Palette {
  public:
    // Lays the tools out for the host's width on a picture of the host's background colour and
    // returns the host's new height.
    int Setup(int hostWidth, Colour background);

    // Moves the selection frame to tool i (1..4); false for any other index.
    bool SelectTool(int index);
    // The hover frame follows the pointer; the selected tool keeps its frame.
    void Hover(int x, int y);
    int HitTest(int x, int y) const { return PaletteHitTest(geometry_.cellSize, x, y); }
    // The tool id at the 1-based index, 0 outside 1..4.
    int ToolId(int index) const;
    // The 1-based index of the tool id, 0 when there is none.
    int IndexOf(int toolId) const;

    int Current() const { return current_; }
    int Previous() const { return previous_; }
    int Hovered() const { return hovered_; }
    const PaletteGeometry& Geometry() const { return geometry_; }
    const Canvas& Picture() const { return canvas_; }

  private:
    void DrawFrame(int index, Colour colour);
    static bool IsTool(int index) { return index >= 1 && index <= 4; }

    PaletteGeometry geometry_;
    std::vector<PaletteTool> tools_;
    Canvas canvas_;
    int current_ = 0;
    int previous_ = 0;
    int hovered_ = 0;
    Colour selectionColour_ = 255;
    Colour hoverColour_ = 255;
};

}  // namespace vantaro::board
