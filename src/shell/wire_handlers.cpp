#include "shell/wire_handlers.h"

#include "shell/conversion_handler.h"
#include "shell/local_operations_handler.h"
#include "shell/main_window.h"

namespace vantaro::shell {

void WireHandlers(MainWindow& window, ShellServices& services) {
    WireConversion(*window.processing, services);
    WireLocalOperations(*window.processing, services);
    // Subtitles (按钮_水印), removal (按钮_去水印, 按钮_去水印1),
    // download (window.download, its onTaskListDropped), recorder (window.recording, and
    // services.shutdown for its "q"): one Wire... call each.
}

}  // namespace vantaro::shell
