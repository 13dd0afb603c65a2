#include "platform/wave_player.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "test_support.h"

namespace vantaro {
namespace {

// A RIFF WAVE file of `seconds` of a quiet tone, 16-bit PCM (or `bits` for the refused kinds).
std::vector<unsigned char> Wave(double seconds, int bits = 16) {
    const std::uint32_t rate = 8000, channels = 1;
    const std::uint32_t bytesPerSample = bits / 8;
    const std::uint32_t dataSize = std::uint32_t(seconds * rate) * channels * bytesPerSample;
    std::vector<unsigned char> wave;
    auto put = [&wave](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wave.push_back((value >> (8 * i)) & 0xff);
    };
    auto tag = [&wave](const char* text) {
        for (int i = 0; i < 4; ++i) wave.push_back(static_cast<unsigned char>(text[i]));
    };
    tag("RIFF");
    put(36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * bytesPerSample, 4);
    put(channels * bytesPerSample, 2);
    put(bits, 2);
    tag("data");
    put(dataSize, 4);
    for (std::uint32_t i = 0; i < dataSize; ++i) wave.push_back(i % 16 < 8 ? 0x10 : 0xf0);
    return wave;
}

// The streams the sound server is playing now for this test program (other programs may be
// playing on the same server at the same time).
int PlayingStreams() {
    const auto result = test::RunProgramStdout({"pactl", "list", "sink-inputs"});
    const std::string ours = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    int streams = 0;
    for (std::size_t at = result.output.find(ours); at != std::string::npos;
         at = result.output.find(ours, at + 1))
        ++streams;
    return streams;
}

bool WaitFor(int streams) {
    for (int i = 0; i < 100; ++i) {
        if (PlayingStreams() == streams) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class WavePlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (test::RunProgram({"pactl", "info"}).exitCode != 0)
            GTEST_SKIP() << "no sound server here (scripts/with-test-services starts one)";
        ASSERT_TRUE(WaitFor(0));
    }
};

TEST_F(WavePlayerTest, PlaysOnTheServerAndAStopEndsItAtOnce) {
    platform::WavePlayer player(Wave(20));
    player.PlayCompletionSound();
    ASSERT_TRUE(WaitFor(1)) << "the sound never reached the server";
    // A second play replaces the first rather than adding a stream.
    player.PlayCompletionSound();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(PlayingStreams(), 1);
    player.StopSound();
    EXPECT_TRUE(WaitFor(0)) << "the stop did not end the sound";
    // Played again after a stop, and ended by the player's end.
    {
        platform::WavePlayer again(Wave(20));
        again.PlayCompletionSound();
        ASSERT_TRUE(WaitFor(1));
    }
    EXPECT_TRUE(WaitFor(0));
}

TEST_F(WavePlayerTest, AShortSoundIsHeardToItsEndAndThenLeavesTheServer) {
    platform::WavePlayer player(Wave(1.5));
    player.PlayCompletionSound();
    ASSERT_TRUE(WaitFor(1));
    // The stream closes by itself once the sound is over, with the player still there.
    EXPECT_TRUE(WaitFor(0));
}

TEST_F(WavePlayerTest, WhatItCannotPlayStaysSilent) {
    const std::vector<std::vector<unsigned char>> silent = {
        {}, Wave(1, 8), {'R', 'I', 'F', 'F', 0xff, 0xff, 0xff, 0xff, 'W', 'A', 'V', 'E'}};
    for (const auto& wave : silent) {
        platform::WavePlayer player(wave);
        player.PlayCompletionSound();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(PlayingStreams(), 0);
    }
}

TEST(WavePlayerWithoutServer, PlaysSilentlyAndEndsWithoutWaiting) {
    const test::ScopedEnvironment noServer("PULSE_SERVER", "unix:/nonexistent/vantaro-no-server");
    {
        platform::WavePlayer player(Wave(20));
        player.PlayCompletionSound();
        player.StopSound();
        player.PlayCompletionSound();
    }
    SUCCEED();
}

// A sound server that takes the connection and then never says a word: the player's end must
// not wait for it (the library's own patience is half a minute).
TEST(WavePlayerWithoutServer, AServerThatNeverAnswersHoldsNeitherTheEndNorTheProgram) {
    test::TempDir dir;
    const std::string socketPath = dir / "native";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    const test::ScopedEnvironment silent("PULSE_SERVER", "unix:" + socketPath);

    auto player = std::make_unique<platform::WavePlayer>(Wave(2));
    player->PlayCompletionSound();
    pollfd waiting{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 20000), 1) << "the player never called the server";
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(connection, 0);

    // The player goes while the server is still silent; the server stays silent until then (or
    // until a bound far below the library's own, so that a player that waits fails, not hangs).
    auto ended = std::async(std::launch::async, [&player] { player.reset(); });
    const bool endedWhileSilent =
        ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::close(connection);
    ::close(listener);
    ended.wait();
    EXPECT_TRUE(endedWhileSilent) << "the player's end waited for a server that never answers";
}

}  // namespace
}  // namespace vantaro
