#pragma once

#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "board/board.h"
#include "board/board_state.h"
#include "board/mouse_hook.h"
#include "board/removal_fields.h"
#include "core/tool_runner.h"

class QLineEdit;
class QPushButton;

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::board {

class PaletteHost;

// The small window of the watermark-removal page's "自动填写参数": a time field and "视频截图"
// to put that frame of the last worked row's video on the board, "载入截图", "选中水印", and the
// tool palette. A rectangle dragged on the board fills the four removal fields. Not modal;
// closing it (also by "确定") destroys it and closes the board.
//
// The main window makes it with `new` when `按钮_去水印1` is clicked and keeps a QPointer to it.
// The board state outlives it; by default it is the program's one board state.
class SnapshotWindow final : public QWidget {
    Q_OBJECT
  public:
    SnapshotWindow(core::ProcessingContext& context, RemovalFields& fields,
                   BoardState* state = nullptr, QWidget* parent = nullptr);
    ~SnapshotWindow() override;

    // "视频截图": runs the snapshot on a worker thread; LoadSnapshot follows on this thread.
    void TakeSnapshot();
    bool SnapshotRunning() const { return snapshotRunning_; }
    // "载入截图": puts the snapshot file on the board and minimises this window.
    void LoadSnapshot();
    // "选中水印": the next drag on the board selects the watermark.
    void SelectWatermark();
    // The palette's actions, by 1-based tool index.
    void RunToolLeft(int index);
    void RunToolRight(int index);
    // A board menu command: 105 the rectangle tool, 121 the confirm tool.
    void RunBoardCommand(int command);
    // Closes the board and this window; the removal fields keep what the drag wrote.
    void CloseBoard();

    BoardState& State() { return state_; }
    PlainWindow* BoardWindow() const { return board_->Window(); }

  signals:
    // A snapshot run ended and its picture (if any) is on the board.
    void SnapshotLoaded();

  protected:
    void moveEvent(QMoveEvent* event) override;

  private:
    void SetUpBoardOnce();
    void OnPointer(int message, int x, int y);
    void UpdateHotRectangle();
    void ShowFilePicture(const std::string& path);
    void GrabScreenToBoard();

    core::ProcessingContext& context_;
    RemovalFields& fields_;
    BoardState& state_;
    std::unique_ptr<Board> board_;
    QLineEdit* timeEdit_ = nullptr;
    QPushButton* snapshotButton_ = nullptr;
    PaletteHost* paletteHost_ = nullptr;
    EdgeAutoHide edge_;
    GlobalMouseHook* mouseHook_ = nullptr;
    // The snapshot's own runner: closing the window ends its tool instead of waiting for it.
    core::ToolRunner snapshotRunner_;
    std::atomic<bool> closing_{false};
    std::thread snapshotWorker_;
    std::atomic<bool> snapshotRunning_{false};
};

// The program's one board state.
BoardState& ProgramBoardState();

}  // namespace vantaro::board
