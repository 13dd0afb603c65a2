#include "shell/desktop.h"

#include <QCoreApplication>

#include "shell/main_window.h"
#include "shell/notice_box.h"
#include "shell/wire_handlers.h"

// The shell's resources live in a static library and must be registered by name.
static void InitShellResources() {
    Q_INIT_RESOURCE(shell);
}

namespace vantaro::shell {

Desktop::Desktop(std::string runDirectory, platform::PowerOff* powerOff) : context_(sound_, tray_) {
    InitShellResources();
    context_.runDirectory = std::move(runDirectory);
    window_ = std::make_unique<MainWindow>(context_, tray_);
    services_ = std::make_unique<ShellServices>(ShellServices{
        context_,
        [window = window_.get()](const core::Notice& notice) { ShowNotice(window, notice); },
        hooks_, powerOff ? *powerOff : systemPowerOff_});
    WireHandlers(*window_, *services_);
    window_->onClose = [this] { Shutdown(); };
}

Desktop::~Desktop() {
    Shutdown();
    window_.reset();
}

void Desktop::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    tray_.Remove();
    hooks_.RunAll();
    core::ShutDownProcessing(context_);
    QCoreApplication::exit(0);
}

}  // namespace vantaro::shell
