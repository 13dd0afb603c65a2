#pragma once

#include <string>
#include <string_view>

namespace vantaro::cli {

// A message as the user reads it: the program's own (Chinese) text where the interface language
// is Chinese, its English translation otherwise. A message that names something after its
// lead-in ("无法创建输出目录：/a/b") has the lead-in translated and the name kept. The table and
// JSON keep the program's texts: they are data, not messages.
std::string Shown(std::string_view text);

}  // namespace vantaro::cli
