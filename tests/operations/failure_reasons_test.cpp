#include <gtest/gtest.h>

#include "core/path_import.h"
#include "core/processing_context.h"
#include "media_set.h"

namespace vantaro::operations {

namespace {

using Args = std::vector<std::string>;

const test::MediaSet& Set() {
    static const test::MediaSet set;
    return set;
}

}  // namespace

// Real ffmpeg failures: the reason of the row is the line that explains the failure, not the
// closing chatter after it ("[aac] 2 frames left in the queue on closing", the size summary), and
// an output the tool could not write is not blamed on the input.
TEST(FailureReasons, TheReasonIsTheLineThatExplains) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    const test::MediaSet& m = Set();
    ASSERT_TRUE(m.Made());
    const std::string out = m.Dir() / "out";
    struct Case {
        const char* name;
        Args args;  // between the tool and the output
        std::string output;
        const char* reason;  // a piece of the reason
    };
    const Case cases[] = {
        {"text file as the logo",
         {"-i", m["plain.mp4"], "-i", m["bad.png"], "-filter_complex", "overlay=1:1"},
         out + ".mp4",
         "Invalid PNG signature"},
        {"delogo outside a 16x16 frame",
         {"-f", "lavfi", "-i", "testsrc=s=16x16:r=10:d=1", "-f", "lavfi", "-i", "sine=d=1", "-vf",
          "delogo=75:3:1:5:show=0", "-c:v", "libx264"},
         out + ".mp4",
         "Logo area is outside of the frame"},
        {"missing subtitle file",
         {"-i", m["plain.mp4"], "-vf", "ass=" + m["none.ass"]},
         out + ".mp4",
         "fopen failed"},
        {"bad filter value",
         {"-i", m["plain.mp4"], "-filter_complex", "drawgrid=w=iw/abc:h=ih/6", "-vcodec",
          "libx264"},
         out + ".mp4",
         "Undefined constant or missing '(' in 'abc'"},
        {"unwritable output",
         {"-i", m["plain.mp4"], "-vf", "hflip"},
         m["no/such/folder.mp4"],
         "No such file or directory"},
        {"unknown encoder",
         {"-i", m["plain.mp4"], "-c:v", "nosuchenc"},
         out + ".mp4",
         "Unknown encoder 'nosuchenc'"},
        {"odd sides in libx264",
         {"-i", m["odd.mpg"], "-vf", "hflip"},
         out + ".mp4",
         "not divisible by 2"},
        {"SRT given to ass",
         {"-i", m["plain.mp4"], "-vf", "ass=" + m["s.srt"]},
         out + ".mp4",
         "Could not create a libass track"},
        {"truncated input to TS",
         {"-i", m["truncated.mp4"], "-c:v", "copy", "-c:a", "copy"},
         out + ".ts",
         "Invalid NAL unit size"},
        {"MPEG-2 to FLV",
         {"-i", m["mpeg2.ts"], "-c:v", "copy", "-c:a", "copy"},
         out + ".flv",
         "incompatible with output codec"},
        {"HEVC to FLV",
         {"-i", m["hevc.mp4"], "-c:v", "copy", "-c:a", "copy"},
         out + ".flv",
         "Video codec hevc not compatible with flv"},
    };
    for (const Case& c : cases) {
        test::NoticeRecorder notices;
        core::ProcessingContext context(notices, notices);
        context.list.ReplaceAll(core::ListPaths({m["plain.mp4"]}));
        Args argv = {test::Ffmpeg(), "-y"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.push_back(c.output);
        auto outcome = core::RunRowStep(context, argv, 0);
        EXPECT_FALSE(outcome.verdict.succeeded) << c.name;
        EXPECT_NE(outcome.verdict.reason.find(c.reason), std::string::npos)
            << c.name << ": " << outcome.verdict.reason;
        // A container that refuses a codec is no fault of the input, whatever its words.
        if (std::string(c.name).find("FLV") != std::string::npos) {
            EXPECT_EQ(context.list.Cell(0, core::kStatus), "失败") << c.name;
        }
    }
}

// Lines the machine printed for a reversed 5.1 track, which Debian's ffmpeg here encodes
// without complaint (its AAC encoder writes the layout with a PCE): the encoder's closing
// statistics never take the place of the cause.
TEST(FailureReasons, ClosingStatisticsNeverTakeTheCausesPlace) {
    core::StepWatch watch("/o/a.mp4", {"/o/a.mp4"});
    watch.Feed(
        "Press [q] to stop, [?] for help\n"
        "[aac @ 0x55d0] Unsupported channel layout \"6 channels\"\n"
        "Error initializing output stream 0:1 -- Error while opening encoder for output stream "
        "#0:1 - maybe incorrect parameters such as bit_rate, rate, width or height\n"
        "[libx264 @ 0x55d1] kb/s:29.24\n"
        "[aac @ 0x55d0] Qavg: nan\n"
        "[aac @ 0x55d0] 2 frames left in the queue on closing\n"
        "Conversion failed!\n");
    watch.Finish();
    EXPECT_EQ(watch.LastErrorLine(), "[aac @ 0x55d0] Unsupported channel layout \"6 channels\"");
}

}  // namespace vantaro::operations
