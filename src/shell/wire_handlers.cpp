#include "shell/wire_handlers.h"

#include "core/processing_context.h"
#include "core/text_rules.h"
#include "shell/conversion_handler.h"
#include "shell/local_operations_handler.h"
#include "shell/main_window.h"
#include "shell/processing_pages.h"
#include "shell/processing_tab.h"
#include "shell/recorder_handler.h"
#include "shell/removal_handler.h"
#include "shell/row_results.h"
#include "shell/shell_services.h"
#include "shell/subtitle_handler.h"

namespace vantaro::shell {

namespace {

// The silence limit of every processing step follows its box on the settings page.
void WireStallLimit(ProcessingTab& tab, ShellServices& services) {
    auto apply = [&services](const QString& text) {
        services.context.runner.SetStallLimit(
            static_cast<int>(core::TextToInt(text.toStdString())));
    };
    QObject::connect(tab.settings->stallSeconds, &QLineEdit::textChanged, &tab, apply);
    apply(tab.settings->stallSeconds->text());
}

}  // namespace

void WireHandlers(MainWindow& window, ShellServices& services) {
    WireStallLimit(*window.processing, services);
    WireConversion(*window.processing, services);
    WireLocalOperations(*window.processing, services);
    WireRemoval(*window.processing, services);
    WireSubtitle(*window.processing, services);
    WireRecorder(window, services);
    WireRowResults(window, services);
}

}  // namespace vantaro::shell
