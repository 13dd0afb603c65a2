#pragma once

#include <QPointer>
#include <QSize>
#include <string>

#include "board/canvas.h"
#include "board/palette.h"
#include "board/plain_window.h"

namespace vantaro::board {

// What a left drag on the board does.
enum class BoardMode : int { Freehand = 0, Rectangle = 4, Move = 20 };

// The value of the text background that stands for "transparent".
inline constexpr Colour kTransparentTextBackground = 0xFF000000;

// Pen, brush and text settings applied to both board canvases when the board opens.
struct DrawingSettings {
    int penWidth = 0;
    Colour penColour = 0;
    Colour brushColour = 0;
    int brushStyle = 0;
    Colour textColour = 0;
    Colour textBackground = 0;
};

// What the board is set up with the first time: a 2-pixel red outline, not filled.
inline constexpr DrawingSettings kBoardDrawingSettings{2, 255, 0xFFFFFF,
                                                       0, 0,   kTransparentTextBackground};
inline constexpr int kBoardHideDelayMs = 50;

// The board's data: one set for the whole program (the board exists at most once). The
// canvases and the palette selection outlive every snapshot window.
struct BoardState {
    QSize pictureSize;
    std::string pictureBytes;  // the encoded picture on the board; empty: none
    QPointer<PlainWindow> board;
    Canvas mainCanvas;    // what the board shows
    Canvas backupCanvas;  // the last committed copy of it
    Palette palette;
    DrawingSettings drawing;
    int hideDelayMs = 0;
    BoardMode mode = BoardMode::Freehand;
};

}  // namespace vantaro::board
