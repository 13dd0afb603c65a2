#pragma once

namespace vantaro::shell {

class MainWindow;
struct ShellServices;

// The recording tab "屏幕录像": selecting it resets `编辑框_录像保存路径` and starts the recorder
// shell (one per program, kept while it runs), whose output fills `编辑框1`; `按钮_开始录屏`
// types the recording command into the shell through a one-row batch, `按钮_停止录屏` types
// "q", `按钮_打开保存目录1` opens the folder. Closing the program closes the shell, so that a
// recording finishes its file and outlives nothing.
void WireRecorder(MainWindow& window, ShellServices& services);

}  // namespace vantaro::shell
