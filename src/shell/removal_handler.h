#pragma once

namespace vantaro::shell {

class ProcessingTab;
struct ShellServices;

// "去除水印": `按钮_去水印` runs the removal over every row; `按钮_去水印1` opens the snapshot
// window, whose board fills `编辑框_X轴`, `编辑框_Y轴`, `编辑框_X轴宽度` and `编辑框_Y轴宽度`.
void WireRemoval(ProcessingTab& tab, ShellServices& services);

}  // namespace vantaro::shell
