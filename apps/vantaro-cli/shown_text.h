#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantaro::cli {

// A message as the user reads it: the program's own (Chinese) text where the interface language
// is Chinese, its English translation otherwise. A message that names something after its
// lead-in ("无法创建输出目录：/a/b") has the lead-in translated and the name kept. The table and
// JSON keep the program's texts: they are data, not messages.
std::string Shown(std::string_view text);

// A line of the program's log about a row ("[1] a.mp4：数据无效：reason"): the row's lead and
// name kept, each of the program's own words after it translated, and the full-width colons
// that join them made English ones.
std::string ShownLogLine(std::string_view line);

// A message with places %1, %2… for names and values: the whole text is translated as one, so
// that the English puts them where English wants them, and then the places are filled.
std::string ShownWith(std::string_view text, std::initializer_list<std::string> values);

}  // namespace vantaro::cli
