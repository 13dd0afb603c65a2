#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "board/board_state.h"
#include "board/removal_fields.h"

class QMenu;

namespace vantaro::board {

// Board menu commands.
inline constexpr int kSelectWatermarkCommand = 105;  // "选中水印区"
inline constexpr int kConfirmCommand = 121;          // "确定"

// The board window's life and its pointer handling: the picture shown 1:1 on a borderless
// window centred on the screen, so that a point of the board is a pixel of the picture, and a
// drag that writes the rectangle into the removal fields. Runs on the GUI thread; nothing of it
// waits.
class Board final : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        QWidget* snapshotWindow = nullptr;
        // The last pointer event the global mouse hook saw (for MoveGuard).
        std::function<int()> lastMouseMessage;
        // A board menu command.
        std::function<void(int command)> onCommand;
        // The palette's picture changed.
        std::function<void()> onPaletteChanged;
    };
    Board(BoardState& state, RemovalFields& fields, Hooks hooks);
    // Closing the snapshot window takes the board with it: its callbacks lead here.
    ~Board() override;

    bool Exists() const { return !state_.board.isNull(); }
    PlainWindow* Window() const { return state_.board; }

    // Puts the picture bytes on the board at the picture size (already set by the caller),
    // opening the board when there is none. A file picture clears the board first and returns
    // the palette selection to the previous tool.
    void ShowPicture(bool fromFile);
    // Makes the board window; its set-up draws the picture bytes, or the screen when there are
    // none.
    void OpenBoard();
    // Closes the board window.
    void CloseBoard();
    // A pointer event of the whole desktop (the global mouse hook): a move the desktop makes
    // for the pointer ends with a release that only the hook sees.
    void PointerSeen(int message);

  private:
    void BoardInit(PlainWindow* window);
    void BoardClose();
    void ApplyDrawingSettings(Canvas& canvas) const;
    void Paint(QWidget* window);
    void LeftButtonDown(QPoint point);
    void PointerMove(QPoint point);
    void LeftButtonUp(QPoint point);
    void RightButtonDown();
    void MoveGuard(std::intptr_t lParam);

    BoardState& state_;
    RemovalFields& fields_;
    Hooks hooks_;
    std::unique_ptr<QMenu> menu_;
    QPointer<PlainWindow> window_;
    // Pointer state.
    QPoint start_;
    QPoint current_;
    bool drawing_ = false;
    // A drag of the board itself, by the desktop or, where it does not move windows for us,
    // by following the pointer.
    bool movingBoard_ = false;
    bool systemMove_ = false;
    QPoint moveGrip_;
    // MoveGuard: where the pointer last moved the board, and whether a pointer move is on; it
    // stays on for the moves that come with the move's release and no longer.
    std::intptr_t savedPosition_ = 0;
    bool moveGuardArmed_ = false;
    bool moveReleaseSeen_ = false;
};

}  // namespace vantaro::board
