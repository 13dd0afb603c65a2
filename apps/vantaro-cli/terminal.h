#pragma once

#include <string_view>

// The terminal the progress display draws on; each system's half answers
// (terminal_posix.cpp, terminal_windows.cpp).
namespace vantaro::cli::terminal {

// Whether the descriptor is a terminal that takes cursor movements (on Windows, a console that
// accepts them once asked).
bool IsTerminal(int fd);

// Its width in columns; 80 when it will not say.
int Columns(int fd);

// Writes all of the text, going on after a short write; false when the writing failed.
bool WriteAll(int fd, std::string_view text);

}  // namespace vantaro::cli::terminal
