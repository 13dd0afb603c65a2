#include "shell/wire_handlers.h"

#include "shell/conversion_handler.h"
#include "shell/download_handler.h"
#include "shell/main_window.h"

namespace vantaro::shell {

void WireHandlers(MainWindow& window, ShellServices& services) {
    WireConversion(*window.processing, services);
    WireDownload(window, services);
    // Effects (按钮_杂项), subtitles (按钮_水印), watermark (按钮_图片水印), removal
    // (按钮_去水印, 按钮_去水印1), clip (按钮_剪辑视频), picture-in-picture (按钮_画中画),
    // download (window.download, its onTaskListDropped), recorder (window.recording, and
    // services.shutdown for its "q"): one Wire... call each.
}

}  // namespace vantaro::shell
