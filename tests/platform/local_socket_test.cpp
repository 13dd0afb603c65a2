// The local sockets one window per user rests on: what listening takes over and what it leaves
// alone, that only this user reaches it, and how reads end.
#include "platform/local_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace vantaro::platform {
namespace {

std::string Content(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Accepts the connection that has just been made, waiting for it a little.
LocalSocket AcceptSoon(LocalSocket listener) {
    for (int i = 0; i < 200; ++i) {
        const LocalSocket accepted = AcceptLocal(listener);
        if (accepted != kNoLocalSocket) return accepted;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return kNoLocalSocket;
}

TEST(LocalSocket, AConnectionCarriesBothWaysAndEndsWithTheOtherSide) {
    test::TempDir folder;
    const std::string path = folder / "vantaro.socket";
    const LocalSocket listener = ListenLocal(path);
    ASSERT_NE(listener, kNoLocalSocket);
    // Nothing of the way the socket was made stays beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "reachable by this user only";
    EXPECT_EQ(AcceptLocal(listener), kNoLocalSocket) << "no caller yet: it must not wait";

    const LocalSocket caller = ConnectLocal(path);
    ASSERT_NE(caller, kNoLocalSocket);
    const LocalSocket accepted = AcceptSoon(listener);
    ASSERT_NE(accepted, kNoLocalSocket);
    const std::string message(200000, 'p');  // more than a socket buffer holds at once
    std::string received;
    // The window reads while the start writes: both sides on one thread, in turns.
    std::size_t sent = 0;
    while (received.size() < message.size()) {
        if (sent < message.size()) {
            const std::size_t part = std::min<std::size_t>(50000, message.size() - sent);
            ASSERT_TRUE(SendLocal(caller, message.data() + sent, part, 5000));
            sent += part;
        }
        char buffer[65536];
        const long count = ReceiveLocal(accepted, buffer, sizeof buffer, 5000);
        ASSERT_GT(count, 0);
        received.append(buffer, static_cast<std::size_t>(count));
    }
    EXPECT_EQ(received, message);
    char answer = 0;
    EXPECT_EQ(ReceiveLocal(caller, &answer, 1, 0), kNothingYet);
    EXPECT_EQ(ReceiveLocal(caller, &answer, 1, 100), kNothingYet) << "nothing came in time";
    ASSERT_TRUE(SendLocal(accepted, "1", 1, 1000));
    EXPECT_EQ(ReceiveLocal(caller, &answer, 1, 5000), 1);
    EXPECT_EQ(answer, '1');
    CloseLocal(accepted);
    EXPECT_EQ(ReceiveLocal(caller, &answer, 1, 5000), 0) << "the other side has closed";
    CloseLocal(caller);
    CloseLocal(listener);
}

TEST(LocalSocket, ListeningTakesOverOnlyASocketLeftBehind) {
    test::TempDir folder;
    const std::string path = folder / "vantaro.socket";
    // A program that has gone leaves its socket's file behind.
    const LocalSocket gone = ListenLocal(path);
    ASSERT_NE(gone, kNoLocalSocket);
    CloseLocal(gone);
    EXPECT_EQ(ConnectLocal(path), kNoLocalSocket) << "nobody listens on a socket left behind";
    const LocalSocket listener = ListenLocal(path);
    ASSERT_NE(listener, kNoLocalSocket);
    const LocalSocket caller = ConnectLocal(path);
    EXPECT_NE(caller, kNoLocalSocket);
    CloseLocal(caller);
    CloseLocal(listener);

    // A file of the user's at the name is not the program's to remove.
    const std::string file = folder / "notes.socket";
    std::ofstream(file) << "mine";
    EXPECT_EQ(ListenLocal(file), kNoLocalSocket);
    EXPECT_EQ(Content(file), "mine");
    EXPECT_EQ(ConnectLocal(file), kNoLocalSocket);
    EXPECT_EQ(ConnectLocal(folder / "missing.socket"), kNoLocalSocket);
}

TEST(LocalSocket, AnotherUsersSocketIsNeitherReachedNorTakenOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a socket to another user needs root";
    test::TempDir folder;
    const std::string path = folder / "vantaro.socket";
    const LocalSocket theirs = ListenLocal(path);
    ASSERT_NE(theirs, kNoLocalSocket);
    ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(ConnectLocal(path), kNoLocalSocket) << "it could stand in for the user's window";
    EXPECT_EQ(ListenLocal(path), kNoLocalSocket);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u) << "another user's socket stays where it is";
    CloseLocal(theirs);
}

}  // namespace
}  // namespace vantaro::platform
