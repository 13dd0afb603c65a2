// What the palette's tools and the board's menu do.
#include <QTimer>

#include "board/clipboard_picture.h"
#include "board/palette_host.h"
#include "board/snapshot_window.h"
#include "board/window_routines.h"
#include "core/paths.h"
#include "core/processing_context.h"

namespace vantaro::board {

namespace {

// The picture file that the picture tool shows; the program never writes it.
constexpr const char* kPictureToolFile = "123.jpg";

}  // namespace

// Runs a tool's left action, chosen by the tool id at the 1-based index. Tools that do not return
// early then move the frame back to the previously selected tool.
void SnapshotWindow::RunToolLeft(int index) {
    Palette& palette = state_.palette;
    switch (palette.ToolId(index)) {
        case kRectangleToolId:
            state_.mode = BoardMode::Rectangle;
            break;
        case kScreenToolId:
            // A screen grab starts only when no board is open. A negative hide delay is clamped to
            // 0.
            if (!board_->Exists()) {
                // Out of the picture first; the grab waits for the desktop to redraw.
                hide();
                QTimer::singleShot(std::max(0, state_.hideDelayMs), this,
                                   [this] { GrabScreenToBoard(); });
            }
            break;
        case kPictureToolId:
            if (state_.mainCanvas.IsCreated()) {
                ShowFilePicture(core::JoinPath(context_.runDirectory, kPictureToolFile));
            }
            break;
        // Confirm returns early because the window is closing, so the frame is not moved back.
        case kConfirmToolId:
            CloseBoard();
            return;
        // ToolId gives 0 outside 1..4, so a bad index does nothing and leaves the frame as it is.
        default:
            return;
    }
    // After a click the frame returns to the tool that was selected before.
    palette.SelectTool(palette.Previous());
    paletteHost_->update();
}

void SnapshotWindow::GrabScreenToBoard() {
    // Checked again because the timer fires later, and a board may have opened in the meantime.
    if (board_->Exists()) return;
    state_.pictureBytes.clear();
    // Both canvases are sized to the screen before OpenBoard uses them.
    state_.pictureSize = ScreenSize();
    state_.mainCanvas.Resize(state_.pictureSize.width(), state_.pictureSize.height());
    state_.backupCanvas.Resize(state_.pictureSize.width(), state_.pictureSize.height());
    board_->OpenBoard();
    // Shows the window again after the screen tool hid it.
    if (!isVisible()) show();
}

void SnapshotWindow::RunToolRight(int index) {
    Palette& palette = state_.palette;
    switch (palette.ToolId(index)) {
        case kRectangleToolId:
            // A right click on the rectangle tool only selects it; the drawing mode is left
            // unchanged.
            palette.SelectTool(index);
            paletteHost_->update();
            break;
        case kPictureToolId: {
            std::string bytes = ClipboardPictureBytes();
            const int width = Canvas::PictureWidth(bytes);
            const int height = Canvas::PictureHeight(bytes);
            // When the clipboard holds no picture, or its size cannot be read, the current picture
            // stays.
            if (bytes.empty() || width <= 0 || height <= 0) return;
            state_.pictureBytes = std::move(bytes);
            state_.pictureSize = QSize(width, height);
            board_->ShowPicture(false);
            break;
        }
        default:
            break;
    }
}

void SnapshotWindow::RunBoardCommand(int command) {
    // Only two commands map to tools; any other command is ignored.
    const int toolId = command == kSelectWatermarkCommand ? kRectangleToolId
                       : command == kConfirmCommand       ? kConfirmToolId
                                                          : 0;
    if (toolId == 0) return;
    const int index = state_.palette.IndexOf(toolId);
    // Selecting first makes the frame show the chosen tool, and RunToolLeft then moves it back to
    // Previous. An unknown tool gives index 0, so both calls do nothing.
    state_.palette.SelectTool(index);
    RunToolLeft(index);
    paletteHost_->update();
}

}  // namespace vantaro::board
