#include "shell/wire_handlers.h"

#include "shell/conversion_handler.h"
#include "shell/local_operations_handler.h"
#include "shell/main_window.h"
#include "shell/recorder_handler.h"

namespace vantaro::shell {

void WireHandlers(MainWindow& window, ShellServices& services) {
    WireConversion(*window.processing, services);
    WireLocalOperations(*window.processing, services);
    WireRecorder(window, services);
    // Subtitles (按钮_水印), removal (按钮_去水印, 按钮_去水印1) and the download tab
    // (window.download, its onTaskListDropped): one Wire... call each.
}

}  // namespace vantaro::shell
