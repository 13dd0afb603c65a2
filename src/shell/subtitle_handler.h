#pragma once

namespace vantaro::shell {

class ProcessingTab;
struct ShellServices;

// "添加字幕": `按钮_水印` copies the subtitle to zm.ass and burns it into every row; when
// `选择框2` is checked as the batch ends, the power-off count-down follows.
void WireSubtitle(ProcessingTab& tab, ShellServices& services);

}  // namespace vantaro::shell
