#include "shell/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThread>

#include "operations/segmented_encode.h"
#include "shell/download_handler.h"
#include "shell/interface_language.h"
#include "shell/journal_offer.h"
#include "shell/main_window.h"
#include "shell/notice_box.h"
#include "shell/remembered_settings.h"
#include "shell/result_folder.h"
#include "shell/wire_handlers.h"

// The shell's resources live in a static library and must be registered by name.
static void InitShellResources() {
    Q_INIT_RESOURCE(shell);
}

namespace vantaro::shell {

Desktop::Desktop(std::string runDirectory, platform::PowerOff* powerOff) : context_(sound_, tray_) {
    InitShellResources();
    context_.runDirectory = std::move(runDirectory);
    operations::InstallSegmentedEncoding(context_);
    context_.resultFolder = DefaultResultFolder(context_.runDirectory);
    window_ = std::make_unique<MainWindow>(context_, tray_);
    services_ = std::make_unique<ShellServices>(ShellServices{
        context_,
        [window = window_.get()](const core::Notice& notice) { ShowNotice(window, notice); },
        hooks_, powerOff ? *powerOff : systemPowerOff_});
    window_->onClose = [this] { Shutdown(); };
    window_->busy = [this] { return context_.batch.Running() || hooks_.AnyBusy(); };
    RememberedSettings::RestoreFirstSight(*window_);
    window_->AfterFirstMap([this] { CompleteWindow(); });
}

void Desktop::CompleteWindow() {
    WireHandlers(*window_, *services_);
    // Last, so that restored values reach handlers that follow their controls.
    remembered_ = new RememberedSettings(*window_);
    window_->onDownloadTabBuilt = [this] {
        WireDownload(*window_, *services_);
        remembered_->RestoreControlsOf(window_->download);
    };
    // After the settings: the offer asks only when they are remembered.
    new JournalOffer(*window_, *services_);
}

void Desktop::Show() {
    window_->show();
}

MainWindow& Desktop::Window() {
    window_->FinishStart();
    window_->BuildDownloadTab();
    return *window_;
}

Desktop::~Desktop() {
    Shutdown();
    window_.reset();
}

void Desktop::Open(const QStringList& paths) {
    // A path that is not there would import as an empty folder and clear the list: it is left
    // out and named. The paths are looked at and listed off the GUI thread: a hand-off may name
    // 100,000 files.
    window_->processing->AddAllAsDropped(
        paths, [tab = QPointer<ProcessingTab>(window_->processing)](const QStringList& missing) {
            if (tab) tab->SayMissing(missing);
        });
    if (window_->isMinimized() || !window_->isVisible()) window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

void Desktop::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // While the window still shows what the user chose.
    if (remembered_) remembered_->Save();
    tray_.Remove();
    hooks_.RunAll();
    core::ShutDownProcessing(context_);
    // Outside an event loop (a desktop destroyed after the loop ended, or in a test) exit would
    // only leave the quit flag set, and every later loop of the application would end at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

}  // namespace vantaro::shell
