#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "terminal.h"

namespace vantaro::cli::terminal {

bool IsTerminal(int fd) {
    return ::isatty(fd) != 0;
}

int Columns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

bool WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace vantaro::cli::terminal
