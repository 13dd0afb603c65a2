#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/local_socket.h"

namespace vantaro::platform {

namespace {

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A socket file at `path` that belongs to this user, so one this program may take over.
bool IsOwnSocket(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::geteuid();
}

int NewSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// Waits for `events` on the socket: false when the time ran out or the wait failed.
bool Await(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace

LocalSocket ListenLocal(const std::string& path) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) return kNoLocalSocket;
    // The socket is made in a private folder beside the path, made the user's alone and only
    // then given its name: bound at the path itself it would stand open to every user for a
    // moment wherever the folder is shared.
    std::string folder = path + ".XXXXXX";
    if (!::mkdtemp(folder.data())) return kNoLocalSocket;
    const std::string made = folder + "/s";
    sockaddr_un madeAddress{};
    const int fd = NewSocket();
    bool listening =
        fd >= 0 && FillAddress(made, madeAddress) &&
        ::bind(fd, reinterpret_cast<const sockaddr*>(&madeAddress), sizeof(madeAddress)) == 0 &&
        ::chmod(made.c_str(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, 16) == 0;
    if (listening) {
        // A link never replaces what is there; only a socket of this user is taken away first.
        if (IsOwnSocket(path)) ::unlink(path.c_str());
        listening = ::link(made.c_str(), path.c_str()) == 0;
    }
    ::unlink(made.c_str());
    ::rmdir(folder.c_str());
    if (!listening || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        if (fd >= 0) ::close(fd);
        return kNoLocalSocket;
    }
    return fd;
}

LocalSocket AcceptLocal(LocalSocket listener) {
    for (;;) {
        const int fd = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0 || errno != EINTR) return fd >= 0 ? fd : kNoLocalSocket;
    }
}

LocalSocket ConnectLocal(const std::string& path) {
    sockaddr_un address{};
    if (!FillAddress(path, address) || !IsOwnSocket(path)) return kNoLocalSocket;
    const int fd = NewSocket();
    if (fd < 0) return kNoLocalSocket;
    // A local connect either reaches a listener at once or is refused; it only waits while the
    // listener's queue is full.
    int connected = 0;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        ::close(fd);
        return kNoLocalSocket;
    }
    return fd;
}

bool SendLocal(LocalSocket socket, const char* data, std::size_t size, int timeoutMs) {
    const int fd = static_cast<int>(socket);
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data += sent;
            size -= static_cast<std::size_t>(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!Await(fd, POLLOUT, timeoutMs)) return false;
        } else {
            return false;
        }
    }
    return true;
}

long ReceiveLocal(LocalSocket socket, char* buffer, std::size_t size, int timeoutMs) {
    const int fd = static_cast<int>(socket);
    if (timeoutMs > 0 && !Await(fd, POLLIN, timeoutMs)) return kNothingYet;
    for (;;) {
        const ssize_t received = ::recv(fd, buffer, size, MSG_DONTWAIT);
        if (received >= 0) return static_cast<long>(received);
        if (errno == EAGAIN || errno == EWOULDBLOCK) return kNothingYet;
        if (errno != EINTR) return -2;
    }
}

void CloseLocal(LocalSocket socket) {
    if (socket != kNoLocalSocket) ::close(static_cast<int>(socket));
}

}  // namespace vantaro::platform
