// Windows 10 and later have sockets in the file system too (AF_UNIX). The socket's file sits in
// the user's own temporary folder, whose access list already keeps other users out.
#include <winsock2.h>
// winsock2.h first: afunix.h needs its types.
#include <afunix.h>
#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/local_socket.h"
#include "platform/wide_text.h"

namespace vantaro::platform {

namespace {

bool StartSockets() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data{};
        started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The system marks a socket's file with a reparse point of its own kind.
bool IsSocketFile(const std::string& path) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(Widen(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    ::FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           found.dwReserved0 == IO_REPARSE_TAG_AF_UNIX;
}

bool Await(SOCKET socket, bool forWriting, int timeoutMs) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int ready = forWriting ? ::select(0, nullptr, &set, nullptr, &limit)
                                 : ::select(0, &set, nullptr, nullptr, &limit);
    return ready > 0;
}

bool MakeNonBlocking(SOCKET socket) {
    u_long on = 1;
    return ::ioctlsocket(socket, FIONBIO, &on) == 0;
}

}  // namespace

LocalSocket ListenLocal(const std::string& path) {
    sockaddr_un address{};
    if (!StartSockets() || !FillAddress(path, address)) return kNoLocalSocket;
    const SOCKET listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener == INVALID_SOCKET) return kNoLocalSocket;
    if (IsSocketFile(path)) ::DeleteFileW(Widen(path).c_str());
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 16) != 0 || !MakeNonBlocking(listener)) {
        ::closesocket(listener);
        return kNoLocalSocket;
    }
    return static_cast<LocalSocket>(listener);
}

LocalSocket AcceptLocal(LocalSocket listener) {
    const SOCKET accepted = ::accept(static_cast<SOCKET>(listener), nullptr, nullptr);
    if (accepted == INVALID_SOCKET) return kNoLocalSocket;
    // An accepted socket inherits the listener's non-blocking mode; reads wait in select.
    return static_cast<LocalSocket>(accepted);
}

LocalSocket ConnectLocal(const std::string& path) {
    sockaddr_un address{};
    if (!StartSockets() || !FillAddress(path, address) || !IsSocketFile(path)) {
        return kNoLocalSocket;
    }
    const SOCKET socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket == INVALID_SOCKET) return kNoLocalSocket;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        !MakeNonBlocking(socket)) {
        ::closesocket(socket);
        return kNoLocalSocket;
    }
    return static_cast<LocalSocket>(socket);
}

bool SendLocal(LocalSocket socket, const char* data, std::size_t size, int timeoutMs) {
    const auto handle = static_cast<SOCKET>(socket);
    while (size > 0) {
        const int chunk = static_cast<int>(size > 65536 ? 65536 : size);
        const int sent = ::send(handle, data, chunk, 0);
        if (sent > 0) {
            data += sent;
            size -= static_cast<std::size_t>(sent);
        } else if (sent == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            if (!Await(handle, true, timeoutMs)) return false;
        } else {
            return false;
        }
    }
    return true;
}

long ReceiveLocal(LocalSocket socket, char* buffer, std::size_t size, int timeoutMs) {
    const auto handle = static_cast<SOCKET>(socket);
    if (timeoutMs > 0 && !Await(handle, false, timeoutMs)) return kNothingYet;
    const int chunk = static_cast<int>(size > 65536 ? 65536 : size);
    const int received = ::recv(handle, buffer, chunk, 0);
    if (received != SOCKET_ERROR) return static_cast<long>(received);
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? kNothingYet : -2;
}

void CloseLocal(LocalSocket socket) {
    if (socket != kNoLocalSocket) ::closesocket(static_cast<SOCKET>(socket));
}

}  // namespace vantaro::platform
