#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantaro::platform {

// Stream sockets at a path in the file system, between programs of one user on one machine: the
// window listens at its path, and a later start of the program connects to hand over its paths.
// A descriptor on POSIX systems, a SOCKET on Windows.
using LocalSocket = std::intptr_t;
inline constexpr LocalSocket kNoLocalSocket = -1;

// Listens at `path` without blocking, for this user only. A socket of this user already at the
// path is taken over (the caller has made sure that nobody answers on it); anything else there
// stays, and listening fails.
LocalSocket ListenLocal(const std::string& path);

// The next connection waiting on `listener`, without blocking; kNoLocalSocket when none waits.
LocalSocket AcceptLocal(LocalSocket listener);

// Connects to the listener at `path`: kNoLocalSocket when nobody listens there, or when what is
// there is not this user's (in a shared folder another user's socket could stand in for it).
LocalSocket ConnectLocal(const std::string& path);

// Writes all of `size` bytes, waiting no longer than `timeoutMs` for room.
bool SendLocal(LocalSocket socket, const char* data, std::size_t size, int timeoutMs);

inline constexpr long kNothingYet = -1;
// Reads what has arrived, waiting up to `timeoutMs` for something (0: not at all): the count
// read, 0 when the other side has closed, kNothingYet when nothing came in time, -2 on an error.
long ReceiveLocal(LocalSocket socket, char* buffer, std::size_t size, int timeoutMs);

void CloseLocal(LocalSocket socket);

}  // namespace vantaro::platform
