#pragma once

namespace vantaro::shell {

class MainWindow;
struct ShellServices;

// The download tab "M3U8批量下载": its list and context menu, the add button, task lists dropped
// on the list (拖放对象6), the download folder prepared on every switch to the tab, and the
// download chain with its log, media information, progress bar and row statuses. The chain
// runs on a thread of its own; the window only ever receives queued updates. Closing the
// program ends the chain's tool.
void WireDownload(MainWindow& window, ShellServices& services);

}  // namespace vantaro::shell
