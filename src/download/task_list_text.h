#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantaro::download {

// The bytes of a task-list file as UTF-8 text. A BOM decides UTF-8 or UTF-16 (either byte
// order); without one, text that is valid UTF-8 stays as it is and anything else is read as
// GB18030, the encoding task lists written on Chinese Windows use. An 8-bit text ends at its
// first zero byte, as the file format has always said.
std::string TaskListText(std::string_view bytes);

// Lines separated by CR LF; a bare LF (files saved on Linux) separates them as well.
std::vector<std::string> TaskListLines(std::string_view text);

}  // namespace vantaro::download
