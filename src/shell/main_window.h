#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "shell/banner.h"
#include "shell/other_tabs.h"
#include "shell/processing_tab.h"
#include "shell/status_bar.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::shell {

class AddWork;
class BatchProgressView;
class ConsoleFeed;
class TrayIcon;

// The main window "Vantaro": the banner, the main tab control `高级选择夹1` with its four
// tabs, the status bar and the timers. What happens at creation (hardware summary, tray icon,
// default folders, timers) is here; closing it hands over to `onClose`, which ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(core::ProcessingContext& context, TrayIcon& tray);
    ~MainWindow() override;

    Banner* banner;
    QTabWidget* tabs;  // 高级选择夹1
    ProcessingTab* processing;
    DownloadTab* download;
    RecordingTab* recording;
    InstructionsTab* instructions;
    StatusBar* status;
    BatchProgressView* batchProgress;  // the batch as a whole, in the status bar and title
    QTimer* repaintTimer;              // 时钟1
    QLabel* noticeLine;  // in the status bar: balloons land here when the desktop shows none
    AddWork* addWork;    // the file dialogs' way of adding work

    // "显示隐藏": with a tray the window hides and shows; without one it is minimized and
    // restored instead, so that it can always be found again.
    void ToggleShown();
    // Set by the program: runs when the window closes or "退出" is chosen.
    std::function<void()> onClose;
    // Set by the program: whether a batch, a download or a recording is at work, so that
    // closing asks first.
    std::function<bool()> busy;
    // Asks a yes/no question, given in the program's own text, and returns the answer (a
    // message box in the interface language; tests answer themselves).
    std::function<bool(const QString& question)> ask;

    // Until the window is first on screen only what it shows first exists: the banner, the
    // processing tab with its first page, the status bar. The other pages (their members are
    // set then; the download tab's when it is first chosen), the tray icon and the status bar's
    // figures come from the event loop right after the first map, and then `work` runs, in the
    // order given (at once from the event loop when the window has been mapped already).
    void AfterFirstMap(std::function<void()> work);
    // Does what waits for the first map now (for a window that is not shown, as in tests); a
    // later first map then finds nothing left to do.
    void FinishStart();
    // The download tab's controls (made when the tab is first chosen; at once if not yet), then
    // `onDownloadTabBuilt`, set by the program to wire and restore them.
    void BuildDownloadTab();
    std::function<void()> onDownloadTabBuilt;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Create();
    void CreateAfterFirstMap();
    void FollowTray();
    void ShowNoticeLine(const QString& text, int timeoutMs);
    // Grows the window to the least size its controls need once pages are made or the font
    // changes: Qt does not pass such a change up through hidden pages and tab controls.
    void FitToContents();

    core::ProcessingContext& context_;
    TrayIcon& tray_;
    std::unique_ptr<ConsoleFeed> console_;
    QTimer* noticeTimer_;
    bool asking_ = false;
    bool mapped_ = false;
    bool downloadBuilt_ = false;
    std::vector<std::function<void()>> afterFirstMap_;
};

}  // namespace vantaro::shell
