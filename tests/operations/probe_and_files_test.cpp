/*
 * Unit tests for reading the media tool's text output, for overlay position arithmetic, for
 * file-name, path and colour helpers, and for the power-off countdown. Frame sizes are checked one
 * line at a time and over whole captured outputs. Stream descriptions are checked over an inline
 * description that contains deliberate look-alike lines. Each test compares results against
 * literal expected values. Only the EffectFiles test touches the disk, and it does so in a
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "operations/effect_files.h"
#include "operations/media_probe.h"
#include "operations/power_off_countdown.h"
#include "test_support.h"

namespace vantaro::operations {

// ApplyFrameSizeRule changes the FrameSize it is given in place, so each case starts from a
// `before` value to show which fields a line leaves untouched.
TEST(FrameSizeRule, ReadsRealStreamLines) {
    struct Case {
        std::string text;
        FrameSize before;
        FrameSize after;
    };
    // The third case shows that an uppercase X is read as the separator. The last case shows that
    // a line with no size leaves both fields exactly as they were, here 8 and 9.
    const Case cases[] = {
        // The codec tags (0x1, 0x31637661) have width "0" and are passed over.
        {"  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
         "1920x1080 [SAR 1:1 DAR 16:9], 25 fps",
         {},
         {"1920", "1080"}},
        // "x264" has an empty width: the width stays, the height becomes 264.
        {"      encoder         : Lavc59.37.100 libx264\n  Stream #0:0: Video: 640x360",
         {"1280", "720"},
         {"1280", "264"}},
        {"Stream #0:0: Video: rawvideo, 1280X720, 25 fps", {}, {"1280", "720"}},
        {"no size here", {"8", "9"}, {"8", "9"}},
    };
    for (const Case& c : cases) {
        // A copy is taken because the rule writes into its argument and the case table is const.
        FrameSize size = c.before;
        ApplyFrameSizeRule(c.text, size);
        EXPECT_EQ(size.width, c.after.width) << c.text;
        EXPECT_EQ(size.height, c.after.height) << c.text;
    }
}

TEST(FrameSizeRule, WholeOutputReadsOnlyVideoStreamLines) {
    // The banner's --enable-libx264 and the encoder tag after the stream line would otherwise
    // give a height of 264.
    for (auto [fixture, width, height] :
         {std::tuple{"ops-probe-h264.txt", "1280", "720"}, {"ops-probe-xvid.txt", "320", "240"}}) {
        // FixtureText loads a captured output file. FrameSizeFromOutput scans the whole text,
        // whereas ApplyFrameSizeRule looks at a single line.
        FrameSize size = FrameSizeFromOutput(test::FixtureText(fixture));
        EXPECT_EQ(size.width, width) << fixture;
        EXPECT_EQ(size.height, height) << fixture;
    }
}

TEST(OverlayPosition, DoubleArithmeticTruncatedTowardZero) {
    struct Case {
        FrameSize size;
        const char* px;
        const char* py;
        const char* mx;
        const char* my;
        const char* expected;
    };
    // Results are "x:y" text, where x is width times the x percent, minus the x margin, truncated.
    // For 1920x1080 with 75, 3, 1 and 5: x is 1440 − 1 = 1439, and y is 32.4 − 5 = 27.4, truncated
    // to 27. An empty size counts as 0, giving −1 and −5. A percent of "abc" counts as 0, giving x
    // = −1 while y = 3 − 5 = −2. In the 854 case the double result falls just below 427, and
    // truncation yields 426 rather than rounding it up.
    const Case cases[] = {
        {{"1920", "1080"}, "75", "3", "1", "5", "1439:27"},
        {{"1280", "720"}, "75", "3", "1", "5", "959:16"},
        {{"854", "100"}, "50", "0", "0", "0", "426:0"},  // 426.99999999999994
        {{"1366", "1080"}, "50", "33", "0", "0", "683:356"},
        {{"", ""}, "75", "3", "1", "5", "-1:-5"},
        {{"6", "100"}, "10", "0", "0", "0", "0:0"},  // -0.6 would be 0 too; 0.6 truncates
        {{"100", "100"}, "abc", "3", "1", "5", "-1:-2"},
        // A garbled probe line: the product overflows an integer, so it is held at a bound.
        {{"11511111111110", "11511111111110"},
         "1111111",
         "-1111111",
         "0",
         "0",
         "1000000000000000:-1000000000000000"},
    };
    for (const Case& c : cases) {
        // The frame size is streamed into the failure message so that a failing case can be
        // identified.
        EXPECT_EQ(OverlayPositionText(c.size, c.px, c.py, c.mx, c.my), c.expected)
            << c.size.width << "x" << c.size.height;
    }
}

TEST(EffectFiles, NamesPathsAndColours) {
    // Both '/' and '\\' act as separators. A path that ends in a separator has an empty name part.
    EXPECT_EQ(FileNamePart("/a/b/clip_ok.mp4"), "clip_ok.mp4");
    EXPECT_EQ(FileNamePart("C:\\v\\"), "");
    // A usable path is absolute, in either Unix or drive-letter form, and ends in a file name.
    // Non-ASCII folder names are accepted, but '?' and '"' make a path unusable.
    for (auto [path, usable] : {std::pair{"/o/短视频/clip_temp.mp4", true},
                                {"C:\\v\\clip.mp4", true},
                                {"relative/clip.mp4", false},
                                {"/o/", false},
                                {"/o/a?b.mp4", false},
                                {"/o/a\"b.mp4", false}}) {
        EXPECT_EQ(IsUsableFilePath(path), usable) << path;
    }
    // The low byte of the integer comes first in the text: 0x050A0F gives #0F0A05, and 255 gives
    // #FF0000.
    EXPECT_EQ(ColorToHexText(0x00FF00), "#00FF00");
    EXPECT_EQ(ColorToHexText(0x050A0F), "#0F0A05");
    EXPECT_EQ(ColorToHexText(255), "#FF0000");

    test::TempDir dir;
    // Each temporary ofstream writes its character and closes at the end of its statement, so both
    // files exist before the renames.
    std::ofstream(dir / "a") << "a";
    std::ofstream(dir / "b") << "b";
    EXPECT_FALSE(RenameIfUsable(dir / "a", dir / "b"));  // never replaces
    // Renaming onto a free name succeeds, and the file can then be found under that name.
    EXPECT_TRUE(RenameIfUsable(dir / "a", dir / "c"));
    EXPECT_TRUE(std::filesystem::exists(dir / "c"));
}

namespace {
class FakePowerOff final : public platform::PowerOff {
  public:
    bool PowerOffMachine(std::string*) override {
        ++calls;
        return true;
    }
    int calls = 0;
};
}  // namespace

// Tick reports whether the countdown is still running and returns false before Start. After Start,
// 59 ticks keep it running without powering off. The 60th tick powers off exactly once and ends
// the countdown.
TEST(PowerOffCountdown, SixtySecondsThenPowerOffUnlessCancelled) {
    FakePowerOff fake;
    PowerOffCountdown countdown(fake);
    EXPECT_FALSE(countdown.Tick());
    countdown.Start();
    EXPECT_EQ(countdown.Text(), "全部完毕，60 秒后自动关机");
    for (int i = 0; i < 59; ++i) EXPECT_TRUE(countdown.Tick());
    EXPECT_EQ(fake.calls, 0);
    EXPECT_FALSE(countdown.Tick());
    EXPECT_EQ(fake.calls, 1);
    EXPECT_FALSE(countdown.Active());

    // The countdown is restarted and cancelled after 30 ticks. Sixty more ticks must then not
    // power off again, so the call count stays at 1.
    countdown.Start();
    for (int i = 0; i < 30; ++i) countdown.Tick();
    countdown.Cancel();
    for (int i = 0; i < 60; ++i) countdown.Tick();
    EXPECT_EQ(fake.calls, 1);
}

}  // namespace vantaro::operations

namespace vantaro::operations {

// The description contains traps. A metadata title looks like a stream line, an Output section
// follows the Input, and the file has a cover picture. Only the Input section's real streams
// count, which is why there are two video streams rather than four.
TEST(MediaInfo, ReadsEveryStreamOfTheToolsDescription) {
    // Lines of Debian's ffmpeg 5.1 on a phone video with a cover, two sound tracks and SubRip.
    const std::string output =
        "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a, b.mp4':\n"
        "  Metadata:\n"
        "    title           : Stream #0:9: Video: fake, 2x2\n"
        "  Duration: 00:00:06.50, start: 0.000000, bitrate: 102 kb/s\n"
        "  Stream #0:0[0x1](und): Video: hevc (Main 10) (hvc1 / 0x31637668), "
        "yuv420p10le(tv, bt2020nc/bt2020/smpte2084), 1280x720 [SAR 1:1 DAR 16:9], 25 fps "
        "(default)\n"
        "    Metadata:\n"
        "      handler_name    : VideoHandler\n"
        "    Side data:\n"
        "      displaymatrix: rotation of -90.00 degrees\n"
        "  Stream #0:1[0x2](eng): Audio: ac3 (ac-3 / 0x332D6361), 48000 Hz, 5.1(side), fltp, "
        "384 kb/s (default)\n"
        "  Stream #0:2[0x3](chi): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, stereo, fltp\n"
        "  Stream #0:3: Subtitle: subrip\n"
        "  Stream #0:4: Subtitle: hdmv_pgs_subtitle, 1920x1080\n"
        "  Stream #0:5[0x0]: Video: png, rgb24(pc), 320x320 [SAR 1:1 DAR 1:1], 90k tbn "
        "(attached pic)\n"
        "  Stream #0:6: Data: bin_data ([6][0][0][0] / 0x0006)\n"
        "Output #0, mp4, to 'x.mp4':\n"
        "  Stream #0:0: Video: h264, yuv420p, 8x8\n";
    const MediaInfo media = ReadMediaInfo(output);
    ASSERT_TRUE(media.read);
    EXPECT_DOUBLE_EQ(media.seconds, 6.5);
    ASSERT_EQ(media.video.size(), 2u);
    // MainVideo skips the attached cover picture and returns stream 0:0.
    const VideoStream* video = media.MainVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codec, "hevc");
    EXPECT_EQ(video->pixelFormat, "yuv420p10le");
    EXPECT_EQ(video->transfer, "smpte2084");
    // A display matrix rotation of −90 degrees is stored as 90. The displayed width and height are
    // then swapped, so the 1280x720 stream shows as 720x1280.
    EXPECT_EQ(video->rotation, 90);
    EXPECT_EQ(video->DisplayWidth(), 720);
    EXPECT_EQ(video->DisplayHeight(), 1280);
    EXPECT_TRUE(media.video[1].attachedPicture);
    EXPECT_EQ(media.video[1].width, 320);
    EXPECT_EQ(media.MainVideoOrdinal(), 0);
    ASSERT_EQ(media.audio.size(), 2u);
    EXPECT_EQ(media.audio[0].layout, "5.1(side)");
    // Channel counts come from the layout text: "5.1(side)" gives 6, and "stereo" gives 2.
    EXPECT_EQ(media.audio[0].channels, 6);
    EXPECT_EQ(media.audio[1].channels, 2);
    ASSERT_EQ(media.subtitles.size(), 2u);
    // SubRip counts as a text subtitle, while the PGS picture subtitle does not.
    EXPECT_TRUE(media.subtitles[0].text);
    EXPECT_FALSE(media.subtitles[1].text);
    ASSERT_EQ(media.others.size(), 1u);
    EXPECT_EQ(media.others[0].codec, "bin_data");
    // The frame size is the shown one, of the video and not of its cover.
    FrameSize size = FrameSizeFromOutput(output);
    EXPECT_EQ(size.width, "720");
    EXPECT_EQ(size.height, "1280");
}

TEST(MediaInfo, FileWithoutPictureAndUnreadableFile) {
    // An audio file with a cover picture: HasVideo is false while HasAttachedPicture is true. A
    // Duration of N/A leaves seconds negative, and the "6 channels" layout gives 6.
    const MediaInfo sound = ReadMediaInfo(
        "Input #0, mp3, from 'a.mp3':\n  Duration: N/A, bitrate: N/A\n"
        "  Stream #0:0: Audio: mp3, 44100 Hz, 6 channels, fltp, 128 kb/s\n"
        "  Stream #0:1: Video: mjpeg (Baseline), yuvj420p(pc), 500x500, 90k tbn (attached pic)\n");
    EXPECT_TRUE(sound.read);
    EXPECT_FALSE(sound.HasVideo());
    EXPECT_TRUE(sound.HasAttachedPicture());
    EXPECT_EQ(sound.audio.at(0).channels, 6);
    EXPECT_LT(sound.seconds, 0);
    // Output with no stream lines, here the tool's error line, is marked as not read.
    EXPECT_FALSE(ReadMediaInfo("x.mp4: Invalid data found when processing input\n").read);
    // LayoutChannels handles named layouts, the "N channels" form, and empty text, which gives 0.
    for (auto [layout, channels] :
         {std::pair{"mono", 1}, {"7.1(wide)", 8}, {"quad(side)", 4}, {"3 channels", 3}, {"", 0}}) {
        EXPECT_EQ(LayoutChannels(layout), channels) << layout;
    }
}

}  // namespace vantaro::operations
