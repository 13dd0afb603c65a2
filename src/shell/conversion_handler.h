#pragma once

namespace vantaro::shell {

class ProcessingTab;
struct ShellServices;

// `按钮_下载`: checks the start, finds the tool, locks the format, the output root and its two
// buttons, and runs one conversion worker per row; the batch's end unlocks them.
void WireConversion(ProcessingTab& tab, ShellServices& services);

}  // namespace vantaro::shell
