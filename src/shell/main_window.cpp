#include "shell/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include "core/processing_context.h"
#include "platform/system_monitor.h"
#include "shell/add_work.h"
#include "shell/batch_progress_view.h"
#include "shell/console_feed.h"
#include "shell/controls.h"
#include "shell/interface_language.h"
#include "shell/tray_icon.h"

namespace vantaro::shell {

namespace {

// How long the window waits for its first exposure before it completes itself anyway.
constexpr int kLongestFirstMapMs = 1000;

}  // namespace

MainWindow::MainWindow(core::ProcessingContext& context, TrayIcon& tray)
    : context_(context), tray_(tray), noticeTimer_(new QTimer(this)) {
    setWindowTitle(QStringLiteral("Vantaro"));
    resize(803, 699);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(2);
    banner = new Banner(central);
    layout->addWidget(banner, 0, Qt::AlignHCenter);
    tabs = new QTabWidget(central);
    tabs->setObjectName(QStringLiteral("高级选择夹1"));
    // Every tab shows its caption whole; a larger font makes the window wider instead.
    tabs->setUsesScrollButtons(false);
    processing = new ProcessingTab(context, tabs);
    download = new DownloadTab(tabs);
    recording = new RecordingTab(tabs);
    instructions = new InstructionsTab(tabs);
    // In the interface language from the start: a tab bar measures its texts as they are added.
    AddTabPage(tabs, processing, Shown(QStringLiteral("短视频处理")));
    AddTabPage(tabs, download, Shown(QStringLiteral("M3U8批量下载")));
    AddTabPage(tabs, recording, Shown(QStringLiteral("屏幕录像")));
    AddTabPage(tabs, instructions, Shown(QStringLiteral("说明")));
    layout->addWidget(tabs, 1);
    setCentralWidget(central);
    status = new StatusBar(this);
    setStatusBar(status);
    noticeLine = status->NoticeLine();
    batchProgress = new BatchProgressView(*this, context_);

    // Qt repaints on demand and never stops taking events, so the old repaint tick stays off.
    repaintTimer = new QTimer(this);
    repaintTimer->setObjectName(QStringLiteral("时钟1"));
    repaintTimer->setInterval(100);

    addWork = new AddWork(*this);
    // Ctrl+Q is "退出" anywhere in the window; it asks first while work runs, as the close box.
    tray_.ExitAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(tray_.ExitAction());

    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, status, [this] { status->ShowNotice(QString()); });
    connect(&tray_, &TrayIcon::NoticeInWindow, this, &MainWindow::ShowNoticeLine);
    connect(processing, &ProcessingTab::VideosLeftOut, this,
            [this](const QString& line) { ShowNoticeLine(line, 0); });
    connect(&tray_, &TrayIcon::ToggleRequested, this, &MainWindow::ToggleShown);
    connect(&tray_, &TrayIcon::ExitRequested, this, &QMainWindow::close);

    ask = [this](const QString& question) {
        return QMessageBox::question(this, Shown(QStringLiteral("提示")), Shown(question),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };

    Create();
}

MainWindow::~MainWindow() {
    // Workers may still hold the console function; it must not reach a feed that is gone.
    context_.console = {};
}

void MainWindow::Create() {
    QFile iconFile(QStringLiteral(":/vantaro/vantaro.ico"));
    const QByteArray iconBytes =
        iconFile.open(QIODevice::ReadOnly) ? iconFile.readAll() : QByteArray();
    setWindowIcon(TrayIcon::IconFromIcoBytes(iconBytes));

    processing->outputRoot->setText(
        QDir::toNativeSeparators(QString::fromStdString(context_.resultFolder)));
}

// The pages not shown first, the banner's titles, and what needs them. The tray icon connects to
// the session bus, the hardware summary reads the PCI id list, the about line runs the tool and the
// usage sampler reads the processor times: none of it is needed to draw the window, so the window
// is on screen first.
void MainWindow::CreateAfterFirstMap() {
    // First, so that the banner is complete in the next frame rather than after the pages.
    banner->ShowTitles();
    processing->BuildHiddenPages();
    recording->Build();
    instructions->Build();

    // The download tab, a second list and its fields, is made when it is first chosen.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs->widget(index) == download) BuildDownloadTab();
    });
    processing->removal->outputFolder->setText(processing->outputRoot->text() + QDir::separator() +
                                               QStringLiteral("已去除水印") + QDir::separator());
    // The recorder's buttons name their keys in their captions.
    auto* startKey = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(startKey, &QShortcut::activated, recording->start, &QPushButton::click);
    auto* stopKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(stopKey, &QShortcut::activated, recording->stop, &QPushButton::click);
    console_ = std::make_unique<ConsoleFeed>(recording->console);
    context_.console = [feed = console_.get()](std::string_view chunk) { feed->Post(chunk); };
    MirrorControls(this, context_.controls);

    status->ShowHardware(platform::ReadHardwareSummary());
    tray_.Add(windowIcon(), QStringLiteral("Quillet"));
    FollowTray();

    instructions->ShowAbout(context_.runDirectory);

    status->ShowUsage();
    status->Timer()->start();
    connect(status->Timer(), &QTimer::timeout, this, &MainWindow::FollowTray);
    banner->Timer()->start(5000);
    FitToContents();
}

void MainWindow::BuildDownloadTab() {
    if (downloadBuilt_) return;
    downloadBuilt_ = true;
    download->Build();
    connect(download->importTaskList, &QPushButton::clicked, addWork->importTaskList,
            &QAction::trigger);
    MirrorControls(download, context_.controls);
    FitToContents();
    if (onDownloadTabBuilt) onDownloadTabBuilt();
}

void MainWindow::FitToContents() {
    for (QWidget* widget : findChildren<QWidget*>()) widget->updateGeometry();
    for (QLayout* layout : findChildren<QLayout*>()) layout->invalidate();
    layout()->activate();
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    if (width() < least.width() || height() < least.height()) resize(size().expandedTo(least));
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // After every control has taken the new font.
    if (event->type() == QEvent::FontChange) {
        QMetaObject::invokeMethod(this, &MainWindow::FitToContents, Qt::QueuedConnection);
    }
}

void MainWindow::AfterFirstMap(std::function<void()> work) {
    if (mapped_) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    } else {
        afterFirstMap_.push_back(std::move(work));
    }
}

void MainWindow::FinishStart() {
    if (mapped_) return;
    mapped_ = true;
    CreateAfterFirstMap();
    // Work added while this runs goes to the event loop, after what was added before it.
    auto work = std::move(afterFirstMap_);
    afterFirstMap_.clear();
    for (auto& step : work) step();
}

// The window's native window exists once it is shown; its first exposure is the first map.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (mapped_ || !windowHandle()) return;
    windowHandle()->installEventFilter(this);
    // A window shown minimized, or on a desktop that shows it later, is not exposed now; the
    // tray icon and the pages must not wait for that.
    QTimer::singleShot(kLongestFirstMapMs, this, &MainWindow::FinishStart);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // Queued, so that the first frame is painted before the waiting work starts.
        QMetaObject::invokeMethod(this, &MainWindow::FinishStart, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Without a notification area the window carries the tray's menu itself, with the ways of adding
// work before it; checked at start and on every status tick, since a panel can come and go. With
// a tray the window keeps the menu bar it was designed without.
void MainWindow::FollowTray() {
    const bool hasTray = TrayIcon::DesktopHasTray();
    // Not made only to be hidden: a menu bar loads Qt's image plugins for its overflow arrow.
    if (hasTray && !menuWidget()) return;
    if (!hasTray && menuBar()->actions().isEmpty()) {
        QMenu* menu = menuBar()->addMenu(QStringLiteral("小单"));
        menu->setObjectName(QStringLiteral("窗口菜单"));
        menu->addAction(addWork->addFiles);
        menu->addAction(addWork->addFolder);
        menu->addAction(addWork->appendFiles);
        menu->addAction(addWork->appendFolder);
        menu->addSeparator();
        menu->addAction(tray_.ToggleAction());
        menu->addAction(tray_.ExitAction());
    }
    menuBar()->setVisible(!hasTray);
}

void MainWindow::ToggleShown() {
    if (TrayIcon::DesktopHasTray() && tray_.Shown()) {
        setVisible(!isVisible());
        return;
    }
    if (isMinimized() || !isVisible()) {
        showNormal();
    } else {
        showMinimized();
    }
}

void MainWindow::ShowNoticeLine(const QString& text, int timeoutMs) {
    status->ShowNotice(text);
    if (!text.isEmpty()) noticeTimer_->start(timeoutMs > 0 ? timeoutMs : 10000);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A second close while the question is open waits for its answer.
    if (asking_) return event->ignore();
    if (busy && busy() && ask) {
        asking_ = true;
        const bool yes = ask(QStringLiteral("有任务正在处理，确定退出吗？"));
        asking_ = false;
        if (!yes) return event->ignore();
    }
    event->accept();
    if (onClose) onClose();
}

}  // namespace vantaro::shell
