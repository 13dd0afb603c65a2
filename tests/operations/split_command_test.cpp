/*
 * Tests for splitting an encode step into time slices that run separately and are then joined.
 * Commands built by the operation builders are read back with ReadStepShape and judged by
 * SplittableStep. A readable step then yields per-slice, sound and join commands. The split
 * request is read from a control and turned into a slice count. A source's length, frame rate and
 * streams are read from a probe description. A final test checks the default number of rows run at
 * once.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/control_values.h"
#include "core/processing_batch.h"
#include "operations/clip.h"
#include "operations/conversion.h"
#include "operations/effect_recipes.h"
#include "operations/picture_in_picture.h"
#include "operations/picture_watermark.h"
#include "operations/segmented_encode.h"
#include "operations/slice_probe.h"
#include "operations/split_command.h"
#include "operations/subtitle_burn_in.h"
#include "operations/watermark_removal.h"

namespace vantaro::operations {

namespace {

bool Splittable(const std::vector<std::string>& argv) {
    // ReadStepShape gives nothing for a command it cannot read, and such a step counts as not
    // splittable.
    auto step = ReadStepShape(argv);
    return step && SplittableStep(*step);
}

}  // namespace

// The recipes that look at one frame at a time by its own time stamp are split; those that count
// frames, draw random numbers, reach across frames, cut, copy or read the video again are not.
TEST(SplitCommand, RecipesSplitOnlyWhereEachFrameStandsAlone) {
    // Every recipe in EffectRecipes whose number is not in this set is expected to stay unsplit.
    const std::set<int> splittable = {1, 2, 3, 4, 6, 7, 8, 9, 14, 16, 17, 18, 21, 22, 25, 27, 29};
    for (const auto& recipe : EffectRecipes()) {
        // Settings and paths are fixed, so only the recipe number changes between commands.
        const auto argv = BuildEffectCommand("ffmpeg", recipe.number, EffectSettings{}, "/v/in.mp4",
                                             "/v/out.mp4");
        EXPECT_EQ(Splittable(argv), splittable.count(recipe.number) > 0) << recipe.number;
    }
}

TEST(SplitCommand, OperationsSplitWhenTheyEncodeFrameByFrame) {
    // A still picture logo splits, both with a position and with preset 3 and an empty position.
    EXPECT_TRUE(Splittable(
        BuildWatermarkCommand("ffmpeg", "/v/in.mp4", "/v/logo.png", 0, "10:10", "/out", "in")));
    EXPECT_TRUE(Splittable(
        BuildWatermarkCommand("ffmpeg", "/v/in.mp4", "/v/logo.png", 3, "", "/out", "in")));
    // A moving logo has a timeline of its own.
    EXPECT_FALSE(Splittable(
        BuildWatermarkCommand("ffmpeg", "/v/in.mp4", "/v/logo.gif", 0, "10:10", "/out", "in")));
    // The same removal step is split with libx264 and kept whole with a hardware encoder.
    EXPECT_TRUE(Splittable(BuildRemovalCommand("ffmpeg", "/v/in.mp4", "x=1:y=1:w=9:h=9", false,
                                               "libx264", "/o", "i")));
    // A hardware encoder has few sessions to share between slices.
    EXPECT_FALSE(Splittable(BuildRemovalCommand("ffmpeg", "/v/in.mp4", "x=1:y=1:w=9:h=9", false,
                                                "h264_nvenc", "/o", "i")));
    EXPECT_TRUE(Splittable(BuildSubtitleCommand("ffmpeg", "/v/in.mp4", 1, "libx264",
                                                {"-s", "160x120", "-b:v", "900k"}, "/w/zm.ass",
                                                "/o", "i")));
    // A new frame rate drops and repeats frames by their neighbours' times.
    EXPECT_FALSE(Splittable(BuildSubtitleCommand("ffmpeg", "/v/in.mp4", 1, "libx264", {"-r", "12"},
                                                 "/w/zm.ass", "/o", "i")));
    EXPECT_FALSE(Splittable(BuildClipCommand("ffmpeg", "/v/in.mp4", "1", "2", "/o", "i")));
    EXPECT_FALSE(Splittable(
        BuildPictureInPictureCommand("ffmpeg", "/v/in.mp4", "/v/inset.mp4", "10:10", "/o", "i")));
    // A step that copies both streams, with no encoding, is not split.
    EXPECT_FALSE(Splittable({"ffmpeg", "-threads", "10", "-y", "-i", "/v/in.mp4", "-c:v", "copy",
                             "-c:a", "copy", "/o/in.mkv"}));
    // An option it does not know could hide an input or an output: such a step runs whole.
    EXPECT_FALSE(
        Splittable({"ffmpeg", "-y", "-i", "/v/in.mp4", "-whatever", "-vf", "hflip", "/o/x.mp4"}));
}

TEST(SplitCommand, SlicesCommandsKeepTheRowsArgumentsAndTimeStamps) {
    // The step has an audio bitstream filter, a video filter and a thread count, so the test can
    // show where each of these ends up.
    auto step =
        ReadStepShape({"ffmpeg", "-threads", "2", "-y", "-i", "/v/in.mp4", "-c:v", "libx264",
                       "-absf", "aac_adtstoasc", "-vf", "ass=/w/zm.ass", "/o/x.mp4"});
    ASSERT_TRUE(step);
    // 4 seconds at 25 fps in 3 slices. Slice 1's first frame is frame 33, at 1.32 s. Half a frame
    // earlier is 1.30 s, and 33 frames last 1.32 s. The last slice has length −1, meaning it runs
    // to the end.
    const auto slices = SliceVideo(4, 25, 3);
    ASSERT_EQ(slices.size(), 3u);
    // 100 frames: 0-32, 33-65, 66-99, cut half a frame before each first frame.
    EXPECT_EQ(slices[1].startUs, 1'300'000);
    EXPECT_EQ(slices[1].lengthUs, 1'320'000);
    EXPECT_EQ(slices[1].firstFrameUs, 1'320'000);
    EXPECT_EQ(slices[0].startUs + slices[0].lengthUs, slices[1].startUs);
    EXPECT_EQ(slices[2].lengthUs, -1);
    // -copyts and -start_at_zero are placed first, with -ss and -t before the input. The audio
    // option is dropped, sound, subtitle and data streams are disabled, and the threads are
    // repeated for the output. The first-frame time is subtracted through -output_ts_offset.
    EXPECT_EQ(SliceCommand(*step, slices[1], 2, "/w/s1.mp4"),
              (std::vector<std::string>{"ffmpeg",
                                        "-copyts",
                                        "-start_at_zero",
                                        "-threads",
                                        "2",
                                        "-y",
                                        "-ss",
                                        "1.300000",
                                        "-t",
                                        "1.320000",
                                        "-i",
                                        "/v/in.mp4",
                                        "-c:v",
                                        "libx264",
                                        "-vf",
                                        "ass=/w/zm.ass",
                                        "-an",
                                        "-sn",
                                        "-dn",
                                        "-threads",
                                        "2",
                                        "-output_ts_offset",
                                        "-1.320000",
                                        "/w/s1.mp4"}));
    // The sound command keeps the input and the audio filter, drops the video codec and filter,
    // and disables video, subtitle and data streams.
    EXPECT_EQ(*SoundCommand(*step, "/w/a.mp4"),
              (std::vector<std::string>{"ffmpeg", "-threads", "2", "-y", "-i", "/v/in.mp4", "-vn",
                                        "-sn", "-dn", "-absf", "aac_adtstoasc", "/w/a.mp4"}));
    // The slice list is input 0 and the sound file is input 1. Video is mapped from input 0 and
    // audio from input 1, and both are copied without re-encoding.
    EXPECT_EQ(JoinCommand(*step, "/w/l.txt", "/w/a.mp4", "/o/.x.part.mp4"),
              (std::vector<std::string>{"ffmpeg", "-y", "-f", "concat", "-safe", "0", "-i",
                                        "/w/l.txt", "-i", "/w/a.mp4", "-map", "0:v", "-map", "1:a",
                                        "-c", "copy", "/o/.x.part.mp4"}));
    // A single quote inside a path is written as '\'' within the quoted name.
    EXPECT_EQ(ConcatList({"/w/a'b.mp4"}), "ffconcat version 1.0\nfile '/w/a'\\''b.mp4'\n");
    // A row whose output takes no sound gets none.
    auto silent =
        ReadStepShape({"ffmpeg", "-y", "-i", "/v/in.mp4", "-vf", "hflip", "-an", "/o/x.mp4"});
    ASSERT_TRUE(silent);
    EXPECT_FALSE(SoundCommand(*silent, "/w/a.mp4"));
}

TEST(SplitCommand, SliceCountFollowsTheRequest) {
    core::ControlValues controls;
    // An unset control means 0 slices and no automatic split. A checked box, or the value for
    // "auto", means automatic.
    EXPECT_EQ(ReadSplitRequest(controls).slices, 0);
    EXPECT_FALSE(ReadSplitRequest(controls).automatic);
    controls.SetChecked(kSplitControl, true);
    EXPECT_TRUE(ReadSplitRequest(controls).automatic);
    controls.Set(kSplitControl, *SplitControlValue("auto"));
    EXPECT_TRUE(ReadSplitRequest(controls).automatic);
    controls.Set(kSplitControl, *SplitControlValue("3"));
    EXPECT_EQ(ReadSplitRequest(controls).slices, 3);
    EXPECT_FALSE(ReadSplitRequest(controls).automatic);
    // "1" maps to "0", so a single slice is stored as no split. 65, −2 and "x" are rejected.
    EXPECT_EQ(*SplitControlValue("1"), "0");
    EXPECT_FALSE(SplitControlValue("65"));
    EXPECT_FALSE(SplitControlValue("-2"));
    EXPECT_FALSE(SplitControlValue("x"));

    const SplitRequest automatic{true, 0};
    // Observed automatic cases: 59 s gives 0, while 120 s gives 8, 2 or 0 as the third argument
    // goes 1, 3, 8. A requested count can be lowered by the length: 8 over 2.5 s gives 5, and 2
    // over 0.9 s gives 1.
    EXPECT_EQ(SliceCount(automatic, 59, 1, 8), 0);
    EXPECT_EQ(SliceCount(automatic, 120, 1, 8), 8);
    EXPECT_EQ(SliceCount(automatic, 120, 3, 8), 2);
    EXPECT_EQ(SliceCount(automatic, 120, 8, 8), 0);
    EXPECT_EQ(SliceCount(automatic, 60, 1, 64), 12);
    EXPECT_EQ(SliceCount(SplitRequest{false, 3}, 4, 5, 8), 3);
    EXPECT_EQ(SliceCount(SplitRequest{false, 8}, 2.5, 1, 8), 5);
    EXPECT_EQ(SliceCount(SplitRequest{false, 2}, 0.9, 1, 8), 1);
}

TEST(SplitCommand, ProbeReadsLengthRateAndStreams) {
    // The description ends with the tool's complaint about a missing output, as happens when it is
    // run with only an input.
    const std::string description =
        "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'in.mp4':\n"
        "  Duration: 00:02:00.03, start: 0.000000, bitrate: 88 kb/s\n"
        "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
        "1920x1080 [SAR 1:1 DAR 16:9], 9 kb/s, 29.97 fps, 29.97 tbr, 30k tbn (default)\n"
        "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp\n"
        "At least one output file must be specified\n";
    const SliceSource source = ReadSliceSource(description);
    EXPECT_NEAR(source.seconds, 120.03, 1e-9);
    EXPECT_EQ(source.durationText, "00:02:00.03");
    // The shown 29.97 fps is read as the exact rate 30000/1001. ExactFrameRate maps 23.98 to
    // 24000/1001 in the same way, and leaves 25 and 12.5 as they are.
    EXPECT_DOUBLE_EQ(source.framesPerSecond, 30000.0 / 1001);
    EXPECT_TRUE(source.hasSound);
    EXPECT_TRUE(source.Sliceable());
    EXPECT_DOUBLE_EQ(ExactFrameRate(23.98), 24000.0 / 1001);
    EXPECT_DOUBLE_EQ(ExactFrameRate(25), 25);
    EXPECT_DOUBLE_EQ(ExactFrameRate(12.5), 12.5);
    // Subtitles ride along in a whole run as it maps them: such a row runs whole.
    EXPECT_FALSE(ReadSliceSource(description.substr(0, description.rfind("At least")) +
                                 "  Stream #0:2: Subtitle: subrip\n")
                     .Sliceable());
}

TEST(RowsAtOnce, EachKindOfRowHasItsOwnDefault) {
    // With 8 given, encode rows default to 8 at once and remux rows to 16; with 1 given, remux
    // rows default to 2. Without a count, encode rows still get at least 1.
    EXPECT_EQ(core::DefaultRowsAtOnce(core::RowWork::kEncode, 8), 8);
    EXPECT_EQ(core::DefaultRowsAtOnce(core::RowWork::kRemux, 8), 16);
    EXPECT_EQ(core::DefaultRowsAtOnce(core::RowWork::kRemux, 1), 2);
    EXPECT_GE(core::DefaultRowsAtOnce(core::RowWork::kEncode), 1);
}

}  // namespace vantaro::operations
