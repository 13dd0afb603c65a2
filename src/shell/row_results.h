#pragma once

namespace vantaro::shell {

class MainWindow;
struct ShellServices;

// What the processing list's menu "菜单" offers for rows a batch has been over, after its designed
// commands: "重试失败的行" runs the operation of the page shown again, with fresh plans, for the
// rows whose status is "失败" or "已停止" only, leaving the others as they are; "打开所在位置"
// shows the selected row's result in the file manager. "打开保存目录" says in the window when
// nothing could open the folder.
void WireRowResults(MainWindow& window, ShellServices& services);

// "重试失败的行" on its own, for the menu and for tests.
void RetryFailedRows(MainWindow& window, ShellServices& services);

}  // namespace vantaro::shell
