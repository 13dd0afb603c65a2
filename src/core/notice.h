#pragma once

#include <string>

namespace vantaro::core {

// The icon of a message box, with the values the program has always used.
enum class NoticeIcon { None = 0, Error = 16, Warning = 48, Information = 64 };

// A message for the user: a message box in the window, a line on stderr in the terminal.
struct Notice {
    std::string text;
    NoticeIcon icon = NoticeIcon::None;
};

}  // namespace vantaro::core
