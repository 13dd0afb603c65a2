// What the pointer does on the board: the press writes X and Y, the drag draws, and the release
// writes the width and height as the last point less X and Y. Points are board client pixels,
// which are pixels of the picture, written as they are: a drag up or left gives negative sizes,
// and a drag beyond the board gives points outside the picture.
#include <QCursor>
#include <QWindow>

#include "board/board.h"
#include "board/window_routines.h"
#include "core/text_rules.h"

namespace vantaro::board {

void Board::LeftButtonDown(QPoint point) {
    start_ = current_ = point;
    // A move handed to the desktop ends without a release reaching the board; a new press
    // starts afresh, so that the drag after it draws and writes the size.
    movingBoard_ = false;
    fields_.SetText(kRemovalXControl, std::to_string(point.x()));
    fields_.SetText(kRemovalYControl, std::to_string(point.y()));
    PlainWindow* board = state_.board;
    if (state_.mode == BoardMode::Move && state_.pictureSize != ScreenSize() && board) {
        // A picture smaller than the screen: the drag moves the board, as if by its caption.
        moveGuardArmed_ = true;
        moveReleaseSeen_ = false;
        movingBoard_ = true;
        moveGrip_ = point;
        QWindow* handle = board->windowHandle();
        systemMove_ = handle && handle->startSystemMove();
        return;
    }
    // While the button is held the board keeps getting the pointer, also outside itself.
    drawing_ = true;
}

void Board::PointerMove(QPoint point) {
    PlainWindow* board = state_.board;
    if (movingBoard_) {
        if (board && !systemMove_) board->move(board->pos() + (point - moveGrip_));
        return;
    }
    if (!drawing_) return;
    current_ = point;
    Canvas& main = state_.mainCanvas;
    if (state_.mode == BoardMode::Freehand) {
        main.DrawLine(start_.x(), start_.y(), current_.x(), current_.y());
        start_ = current_;
    } else {
        state_.backupCanvas.CopyTo(&main, {});
        if (state_.mode == BoardMode::Rectangle) {
            main.DrawRectangle(start_.x(), start_.y(), current_.x(), current_.y());
        }
    }
    if (board) board->update();
}

void Board::LeftButtonUp(QPoint point) {
    if (movingBoard_) {
        // The move ends here; the sizes are not written, as after a move by the desktop. The
        // board followed the pointer itself, so no move of the desktop's is left to guard.
        movingBoard_ = false;
        moveGuardArmed_ = false;
        return;
    }
    drawing_ = false;
    Canvas& main = state_.mainCanvas;
    state_.backupCanvas.CopyTo(&main, {});
    if (state_.mode == BoardMode::Freehand) {
        current_ = point;
        main.DrawLine(start_.x(), start_.y(), current_.x(), current_.y());
        start_ = current_;
        if (state_.board) state_.board->update();
    }
    main.CopyTo(&state_.backupCanvas, {});
    const long long x = core::TextToInt(fields_.Text(kRemovalXControl));
    const long long y = core::TextToInt(fields_.Text(kRemovalYControl));
    fields_.SetText(kRemovalWidthControl, std::to_string(current_.x() - x));
    fields_.SetText(kRemovalHeightControl, std::to_string(current_.y() - y));
}

void Board::RightButtonDown() {
    if (menu_ && state_.board) ShowPopupMenu(state_.board, *menu_, QCursor::pos());
}

void Board::PointerSeen(int message) {
    if (!moveGuardArmed_) return;
    if (message == kLeftButtonUpMessage) {
        moveReleaseSeen_ = true;
    } else if (moveReleaseSeen_) {
        // The release is over: the desktop's move has ended, and any later move of the board
        // (a new picture centred) is the program's own.
        moveGuardArmed_ = false;
        moveReleaseSeen_ = false;
    }
}

// Where the desktop moves the board once more as the button comes up, it is put back where the
// pointer left it. Only a move the pointer started is guarded, so that re-centring the board
// for a new picture is never undone.
void Board::MoveGuard(std::intptr_t lParam) {
    const int message = hooks_.lastMouseMessage ? hooks_.lastMouseMessage() : 0;
    PlainWindow* board = state_.board;
    if (message == kMouseMoveMessage) {
        savedPosition_ = lParam;
    } else if (message == kLeftButtonUpMessage && moveGuardArmed_) {
        moveGuardArmed_ = false;
        const QPoint saved = UnpackPoint(savedPosition_);
        if (board && board->pos() != saved) PlaceWindow(board, saved.x(), saved.y());
    } else if (board) {
        savedPosition_ = PackPoint(board->pos());
    }
}

}  // namespace vantaro::board
