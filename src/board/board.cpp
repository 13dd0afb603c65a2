#include "board/board.h"

#include <QMenu>
#include <QPainter>

#include "board/clipboard_picture.h"
#include "board/window_routines.h"

namespace vantaro::board {

Board::Board(BoardState& state, RemovalFields& fields, Hooks hooks)
    : state_(state), fields_(fields), hooks_(std::move(hooks)) {}

Board::~Board() {
    if (window_) {
        // The window goes with this object; nothing of its going may reach back here.
        disconnect(window_, nullptr, this, nullptr);
        ForgetWindowCallbacks(window_);
        delete window_.data();
    }
    state_.board = nullptr;
}

void Board::ShowPicture(bool fromFile) {
    const QSize size = state_.pictureSize;
    state_.mainCanvas.Resize(size.width(), size.height());
    state_.backupCanvas.Resize(size.width(), size.height());
    if (PlainWindow* board = state_.board) {
        // Centring is the program's move, never one for the guard to undo, even when no pointer
        // event came after the last drag's release (the snapshot started from the keyboard).
        moveGuardArmed_ = false;
        const QPoint origin = CentredOrigin(size);
        PlaceWindow(board, origin.x(), origin.y(), size.width(), size.height(), true);
        if (fromFile) state_.mainCanvas.Clear();
        state_.mainCanvas.DrawPicture(state_.mainCanvas.LoadPicture(state_.pictureBytes), 0, 0);
        state_.mainCanvas.CopyTo(&state_.backupCanvas, {});
        if (fromFile) SetTopmost(board, false);
        board->update();
        if (fromFile) SetTopmost(hooks_.snapshotWindow, true);
    } else {
        OpenBoard();
    }
    state_.mode = BoardMode::Move;
    if (fromFile) {
        state_.palette.SelectTool(state_.palette.Previous());
        if (hooks_.onPaletteChanged) hooks_.onPaletteChanged();
    }
}

void Board::OpenBoard() {
    if (state_.board) return;
    SetTopmost(hooks_.snapshotWindow, true);
    PlainWindow* window = CreatePlainWindow(
        QStringLiteral("画板"), state_.pictureSize, [this](PlainWindow* w) { BoardInit(w); },
        [this](QWidget*, std::intptr_t command, std::intptr_t) {
            if (hooks_.onCommand) hooks_.onCommand(static_cast<int>(command));
        },
        false);
    if (!window) return;
    window_ = window;
    // The snapshot window leaves the top band once the board is gone.
    connect(window, &QObject::destroyed, this, [this] {
        if (state_.board.isNull()) SetTopmost(hooks_.snapshotWindow, false);
    });
}

void Board::BoardInit(PlainWindow* window) {
    state_.board = window;
    RegisterMessageCallback(window, kPaintMessage, [this](QWidget* w, auto, auto) { Paint(w); });
    RegisterMessageCallback(window, kCloseMessage, [this](QWidget*, auto, auto) { BoardClose(); });
    RegisterMessageCallback(window, kMouseMoveMessage, [this](QWidget*, auto, std::intptr_t l) {
        PointerMove(UnpackPoint(l));
    });
    RegisterMessageCallback(
        window, kLeftButtonDownMessage,
        [this](QWidget*, auto, std::intptr_t l) { LeftButtonDown(UnpackPoint(l)); });
    RegisterMessageCallback(window, kLeftButtonUpMessage, [this](QWidget*, auto, std::intptr_t l) {
        LeftButtonUp(UnpackPoint(l));
    });
    RegisterMessageCallback(window, kRightButtonDownMessage,
                            [this](QWidget*, auto, auto) { RightButtonDown(); });
    RegisterMessageCallback(window, kMoveMessage,
                            [this](QWidget*, auto, std::intptr_t l) { MoveGuard(l); });

    menu_ = BuildPopupMenu({QStringLiteral("选中水印区"), QStringLiteral("确定")},
                           {kSelectWatermarkCommand, kConfirmCommand});

    Canvas& main = state_.mainCanvas;
    main.Clear();
    if (!state_.pictureBytes.empty()) {
        main.DrawPicture(main.LoadPicture(state_.pictureBytes), 0, 0);
    } else {
        const QImage screen = GrabScreen();
        main.DrawPicture(screen.isNull() ? nullptr : &screen, 0, 0);
        state_.pictureBytes = main.EncodeBmp();
    }
    main.CopyTo(&state_.backupCanvas, {});
    ApplyDrawingSettings(state_.mainCanvas);
    ApplyDrawingSettings(state_.backupCanvas);

    window->show();
    // Raising does what a short visit to the top band did: the board comes above the others.
    window->raise();
    if (QWidget* snapshot = hooks_.snapshotWindow) {
        snapshot->show();
        SetTopmost(snapshot, true);
    }
    BringToFront(window);
    window->update();
}

void Board::ApplyDrawingSettings(Canvas& canvas) const {
    const DrawingSettings& drawing = state_.drawing;
    canvas.SetPenWidth(drawing.penWidth);
    canvas.SetPenColour(drawing.penColour);
    canvas.SetBrushColour(drawing.brushColour);
    canvas.SetBrushStyle(drawing.brushStyle);
    canvas.SetTextColour(drawing.textColour);
    if (drawing.textBackground == kTransparentTextBackground) {
        canvas.SetTransparentTextBackground(true);
    } else {
        canvas.SetTransparentTextBackground(false);
        canvas.SetTextBackgroundColour(drawing.textBackground);
    }
}

void Board::BoardClose() {
    state_.board = nullptr;
    drawing_ = false;
    movingBoard_ = false;
    menu_.reset();
    state_.pictureBytes.clear();
    state_.mainCanvas.Clear();
    state_.backupCanvas.Clear();
}

void Board::CloseBoard() {
    if (window_) window_->close();
}

void Board::Paint(QWidget* window) {
    QPainter painter(window);
    state_.mainCanvas.PaintToWindow(painter, window->size());
}

}  // namespace vantaro::board
