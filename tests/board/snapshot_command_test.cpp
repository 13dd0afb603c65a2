#include <gtest/gtest.h>

#include <filesystem>

#include "operations/snapshot.h"
#include "test_support.h"

namespace vantaro {
namespace {

TEST(SnapshotCommand, TimeFollowsTheInputAsOneArgument) {
    const auto argv =
        operations::BuildSnapshotCommand("ffmpeg", "-clip.mp4", "-i /etc/passwd", "/run/temp_.jpg");
    EXPECT_EQ(argv,
              (std::vector<std::string>{"ffmpeg", "-y", "-i", "./-clip.mp4", "-vframes", "1", "-f",
                                        "image2", "-ss", "-i /etc/passwd", "/run/temp_.jpg"}));
    EXPECT_EQ(operations::SnapshotFilePath("/run"), "/run/temp_.jpg");
}

TEST(SnapshotCommand, CliWritesOneFrameOfTheClip) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    ASSERT_TRUE(test::MakeClip(dir / "clip.mp4", 2, 320, 240, false));
    setenv("VANTARO_FFMPEG", test::Ffmpeg().c_str(), 1);
    auto result = test::RunProgram(
        {test::Cli(), "snapshot", "--time", "00:00:01", dir / "clip.mp4", dir / "out.jpg"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    auto probe = test::Probe(dir / "out.jpg");
    EXPECT_EQ(probe.width, 320);
    EXPECT_EQ(probe.height, 240);

    // A time beyond the end writes nothing and says so.
    auto late = test::RunProgram(
        {test::Cli(), "snapshot", "--time", "00:01:00", dir / "clip.mp4", dir / "late.jpg"});
    EXPECT_EQ(late.exitCode, 1) << late.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "late.jpg"));
    unsetenv("VANTARO_FFMPEG");
}

}  // namespace
}  // namespace vantaro
