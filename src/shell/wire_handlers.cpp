#include "shell/wire_handlers.h"

#include "shell/conversion_handler.h"
#include "shell/download_handler.h"
#include "shell/local_operations_handler.h"
#include "shell/main_window.h"
#include "shell/recorder_handler.h"
#include "shell/removal_handler.h"
#include "shell/subtitle_handler.h"

namespace vantaro::shell {

void WireHandlers(MainWindow& window, ShellServices& services) {
    WireConversion(*window.processing, services);
    WireLocalOperations(*window.processing, services);
    WireRemoval(*window.processing, services);
    WireSubtitle(*window.processing, services);
    WireRecorder(window, services);
    WireDownload(window, services);
}

}  // namespace vantaro::shell
