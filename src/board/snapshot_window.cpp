#include "board/snapshot_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "board/palette_host.h"
#include "board/window_routines.h"
#include "core/processing_context.h"
#include "operations/snapshot.h"
#include "platform/tool_location.h"

namespace vantaro::board {

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A button at least as large as designed, larger where its caption needs it.
QPushButton* MakeButton(const char* name, const char* text, QSize designed, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setMinimumSize(designed);
    return button;
}

}  // namespace

BoardState& ProgramBoardState() {
    static BoardState state;
    return state;
}

SnapshotWindow::SnapshotWindow(core::ProcessingContext& context, RemovalFields& fields,
                               BoardState* state, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      fields_(fields),
      state_(state ? *state : ProgramBoardState()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("位置越长等待时间越久"));

    // The designed window was 289x70 and left "载入截图", "选中水印" and the palette outside
    // itself; here they sit on a second row and at the right, all within reach, and the window
    // is as large as its captions need in the interface language and the desktop's font.
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(13, 6, 8, 8);
    auto* label = new QLabel(QStringLiteral("截图位置："), this);
    label->setObjectName(QStringLiteral("透明标签_当前LOGO13"));
    grid->addWidget(label, 0, 0);
    timeEdit_ = new QLineEdit(QString::fromUtf8(operations::kDefaultSnapshotTime), this);
    timeEdit_->setObjectName(QString::fromUtf8(operations::kSnapshotTimeControl));
    // Wide enough for a time of the form 00:00:00 whatever the font.
    timeEdit_->setMinimumWidth(64);
    timeEdit_->setMaximumWidth(
        std::max(64, timeEdit_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 16));
    grid->addWidget(timeEdit_, 0, 1);
    label->setBuddy(timeEdit_);
    snapshotButton_ = MakeButton("按钮_视频截图", "视频截图", QSize(120, 32), this);
    grid->addWidget(snapshotButton_, 0, 2);
    auto* loadButton = MakeButton("按钮_载入截图", "载入截图", QSize(125, 32), this);
    grid->addWidget(loadButton, 1, 0, 1, 2);
    auto* selectButton = MakeButton("按钮_选中水印", "选中水印", QSize(120, 32), this);
    grid->addWidget(selectButton, 1, 2);
    connect(snapshotButton_, &QPushButton::clicked, this, &SnapshotWindow::TakeSnapshot);
    connect(loadButton, &QPushButton::clicked, this, &SnapshotWindow::LoadSnapshot);
    connect(selectButton, &QPushButton::clicked, this, &SnapshotWindow::SelectWatermark);

    Board::Hooks hooks;
    hooks.snapshotWindow = this;
    hooks.lastMouseMessage = [this] { return edge_.LastMessage(); };
    hooks.onCommand = [this](int command) { RunBoardCommand(command); };
    hooks.onPaletteChanged = [this] { paletteHost_->update(); };
    board_ = std::make_unique<Board>(state_, fields_, std::move(hooks));

    PaletteHost::Actions actions;
    actions.left = [this](int index) { RunToolLeft(index); };
    actions.right = [this](int index) { RunToolRight(index); };
    actions.leftReleased = [this] {
        if (board_->Exists()) BringToFront(board_->Window());
    };
    paletteHost_ = new PaletteHost(state_.palette, std::move(actions), this);
    const int hostWidth = 48;
    const int hostHeight =
        state_.palette.Setup(hostWidth, FromRgb(palette().color(QPalette::Window).rgb()));
    paletteHost_->setFixedSize(hostWidth, hostHeight);
    grid->addWidget(paletteHost_, 0, 3, 2, 1, Qt::AlignTop);
    // Sized now, so that the board's hot rectangle below is the window's.
    grid->activate();
    move(50, 50);

    // The board is set up when the window opens, so that the screen and picture tools work
    // before the first snapshot.
    SetUpBoardOnce();
    mouseHook_ =
        new GlobalMouseHook([this](int message, int x, int y) { OnPointer(message, x, y); }, this);
    UpdateHotRectangle();
}

SnapshotWindow::~SnapshotWindow() {
    // The run's end is posted to this window; end the tool and wait for the worker so that
    // nothing outlives the window, and a late frame of a long video never holds the close.
    closing_ = true;
    snapshotRunner_.Terminate();
    if (snapshotWorker_.joinable()) snapshotWorker_.join();
}

void SnapshotWindow::SetUpBoardOnce() {
    const QSize screen = ScreenSize();
    state_.mainCanvas.Create(screen.width(), screen.height(), 0xFFFFFF);
    state_.backupCanvas.Create(screen.width(), screen.height(), 0xFFFFFF);
    state_.drawing = kBoardDrawingSettings;
    state_.hideDelayMs = kBoardHideDelayMs;
}

void SnapshotWindow::TakeSnapshot() {
    if (snapshotRunning_) return;
    if (snapshotWorker_.joinable()) snapshotWorker_.join();
    auto tool = platform::LocateTool(context_.runDirectory, platform::ToolUse::Processing);
    if (!tool.Found() && context_.console) context_.console(platform::MissingToolMessage(tool));
    snapshotRunning_ = true;
    snapshotButton_->setEnabled(false);
    snapshotWorker_ = std::thread(
        [this, &context = context_, tool = tool.path, time = timeEdit_->text().toStdString()] {
            operations::RunSnapshot(context, snapshotRunner_, tool, time,
                                    [this] { return closing_.load(); });
            QMetaObject::invokeMethod(
                this,
                [this] {
                    snapshotRunning_ = false;
                    snapshotButton_->setEnabled(true);
                    LoadSnapshot();
                    emit SnapshotLoaded();
                },
                Qt::QueuedConnection);
        });
}

void SnapshotWindow::ShowFilePicture(const std::string& path) {
    state_.pictureBytes = FileBytes(path);
    state_.pictureSize = QSize(Canvas::PictureWidth(state_.pictureBytes),
                               Canvas::PictureHeight(state_.pictureBytes));
    board_->ShowPicture(true);
}

void SnapshotWindow::LoadSnapshot() {
    const std::string file = operations::SnapshotFilePath();
    state_.pictureSize = ScreenSize();
    SetUpBoardOnce();
    if (state_.mainCanvas.IsCreated()) ShowFilePicture(file);
    std::error_code error;
    std::filesystem::remove(file, error);
    showMinimized();
}

void SnapshotWindow::SelectWatermark() {
    state_.mode = BoardMode::Rectangle;
}

void SnapshotWindow::CloseBoard() {
    board_->CloseBoard();
    close();
}

void SnapshotWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    UpdateHotRectangle();
}

void SnapshotWindow::UpdateHotRectangle() {
    const QRect frame = frameGeometry();
    edge_.hotRectangle = {frame.left(), frame.top(), frame.right(), frame.bottom()};
}

void SnapshotWindow::OnPointer(int message, int x, int y) {
    board_->PointerSeen(message);
    if (!isVisible() || isMinimized()) {
        edge_.Note(message, x, y);
        return;
    }
    const QRect frame = frameGeometry();
    const auto step = edge_.OnPointer(message, x, y, frame.left(), frame.width(),
                                      ScreenSize().width(), board_->Exists());
    if (step.left) move(*step.left, frame.top());
    if (step.topmost) SetTopmost(this, *step.topmost);
    UpdateHotRectangle();
}

}  // namespace vantaro::board
