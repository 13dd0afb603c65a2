/*
 * Lays out the four tool cells, finds which cell a point falls in, and keeps the palette's
 * picture, whose cell frames mark the selected and hovered tools. Setup must run first: DrawFrame,
 * ToolId and IndexOf read the tools it fills in, and HitTest uses the cell size it computes. A
 * frame is erased by drawing it again in the canvas's background colour.
 */
#include "board/palette.h"

namespace vantaro::board {

PaletteGeometry ComputePaletteGeometry(int hostWidth) {
    PaletteGeometry geometry;
    // For a host width of 48, s = 37 / 2 = 18. Cells start at 5 and 24 and end at 23 and 42, and
    // the host height is 42 + 6 = 48.
    const int s = (hostWidth - 11) / 2;
    geometry.cellSize = s;
    for (int i = 1; i <= 4; ++i) {
        const int column = (i - 1) % 2;
        const int row = (i - 1) / 2;
        CellRectangle& cell = geometry.cells[i - 1];
        cell.left = 5 + column * (s + 1);
        cell.top = 5 + row * (s + 1);
        cell.right = cell.left + s;
        cell.bottom = cell.top + s;
    }
    geometry.hostHeight = geometry.cells[3].bottom + 6;
    return geometry;
}

int PaletteHitTest(int cellSize, int x, int y) {
    const int pitch = cellSize + 1;
    // With cellSize 18 the pitch is 19, and x beyond 42 gives kNoTool. The point (30, 10) gives
    // column 25 / 19 + 1 = 2 and row 1, so index 2. The y coordinate has no lower bound.
    if (x < 5 || y < 5 || x - 5 > 2 * pitch - 1 || pitch <= 0) return kNoTool;
    const int column = (x - 5) / pitch + 1;
    const int row = (y - 5) / pitch + 1;
    return column + 2 * (row - 1);
}

int Palette::Setup(int hostWidth, Colour background) {
    // The frame colours are reset on each opening.
    selectionColour_ = 255;
    hoverColour_ = 255;
    geometry_ = ComputePaletteGeometry(hostWidth);
    const int height = geometry_.hostHeight;
    // A palette picture made by an earlier opening stays, as does its frame.
    canvas_.Create(hostWidth, height, background);
    canvas_.SetBrushStyle(0);
    canvas_.SetPenColour(255);
    canvas_.DrawRectangle(0, 0, hostWidth, height);
    canvas_.SetPenColour(255);
    canvas_.DrawRectangle(1, 1, hostWidth - 1, height - 1);
    canvas_.SetPenWidth(2);

    tools_.clear();
    for (std::size_t i = 0; i < kPaletteToolIds.size(); ++i) {
        PaletteTool tool{kPaletteToolIds[i], geometry_.cells[i], ToolIconPng(kPaletteToolIds[i])};
        const int w = Canvas::PictureWidth(tool.icon);
        const int h = Canvas::PictureHeight(tool.icon);
        const CellRectangle& cell = tool.cell;
        // This centres the icon in its cell. A 20-pixel icon in the cell from 5 to 23 starts at
        // (18 - 20) / 2 + 5 = 4, one pixel before the cell.
        const int x = static_cast<int>((cell.right - cell.left - w) / 2.0 + cell.left);
        const int y = static_cast<int>((cell.bottom - cell.top - h) / 2.0 + cell.top);
        canvas_.DrawPicture(canvas_.LoadPicture(tool.icon), x, y);
        tools_.push_back(std::move(tool));
    }
    return height;
}

void Palette::DrawFrame(int index, Colour colour) {
    // Both checks keep tools_[index - 1] within range, even before Setup has filled in the tools.
    if (!IsTool(index) || static_cast<int>(tools_.size()) < index) return;
    const CellRectangle& cell = tools_[index - 1].cell;
    canvas_.SetPenColour(colour);
    canvas_.DrawRectangle(cell.left, cell.top, cell.right, cell.bottom);
}

bool Palette::SelectTool(int index) {
    if (!IsTool(index)) return false;
    // Choosing the tool that is already selected leaves Previous unchanged.
    if (index == current_) return true;
    if (IsTool(current_)) DrawFrame(current_, canvas_.BackgroundColour());
    // For example, with current 2, selecting 3 makes Previous 2. Selecting 2 next keeps Previous
    // at 2, so it then equals Current.
    if (index != previous_) previous_ = current_;
    current_ = index;
    DrawFrame(index, selectionColour_);
    return true;
}

void Palette::Hover(int x, int y) {
    const int d = HitTest(x, y);
    // Erases the old hover frame once the pointer has left that cell, unless that frame belongs to
    // the selected tool.
    if (IsTool(hovered_) && hovered_ != current_ && hovered_ != d) {
        DrawFrame(hovered_, canvas_.BackgroundColour());
    }
    // A hover frame is drawn only when neither the new point nor the previously hovered cell is
    // the selected tool.
    if (d != current_ && hovered_ != current_) {
        if (IsTool(d)) {
            DrawFrame(d, hoverColour_);
        } else if (IsTool(hovered_)) {
            DrawFrame(hovered_, canvas_.BackgroundColour());
        }
    }
    hovered_ = d;
}

int Palette::ToolId(int index) const {
    return IsTool(index) && static_cast<int>(tools_.size()) >= index ? tools_[index - 1].id : 0;
}

int Palette::IndexOf(int toolId) const {
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        if (tools_[i].id == toolId) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace vantaro::board
