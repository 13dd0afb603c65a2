#include "core/processing_output_parser.h"

#include <gtest/gtest.h>

#include "core/output_chunker.h"
#include "core/processing_context.h"
#include "test_support.h"

namespace vantaro::core {

namespace {

// Feeds a whole tool output through the chunker into a one-row list, as the runner does.
struct ParsedRow {
    test::NoticeRecorder notices;
    ProcessingContext context{notices, notices};

    ParsedRow() {
        ProcessingTask task;
        task.cells[kVideoPath] = "/videos/a b.mp4";
        context.list.AppendRow(task);
        context.controls.SetChecked("选择框3", true);
    }
    // Splits the output at `cut` before chunking, as two reads of the pipe would.
    void Feed(const std::string& output, std::size_t cut = std::string::npos) {
        OutputChunker chunker([&](std::string_view chunk) { ApplyChunk(context, 0, chunk); });
        if (cut >= output.size()) {
            chunker.Feed(output);
        } else {
            chunker.Feed(std::string_view(output).substr(0, cut));
            chunker.Feed(std::string_view(output).substr(cut));
        }
        chunker.Finish();
    }
    std::string Cell(int column) const { return context.list.Cell(0, column); }
};

}  // namespace

TEST(ProcessingOutputParser, RecordedRunsEndInTheirStatusWhereverTheReadsSplitThem) {
    struct Case {
        const char* fixture;
        std::string_view status;
        const char* duration;
        const char* progress;
    };
    for (const Case& c : {Case{"ffmpeg-remux.txt", status::kDone, "00:00:02.00", "100%"},
                          Case{"ffmpeg-encode.txt", status::kDone, "00:00:02.00", "100%"},
                          Case{"ffmpeg-missing-input.txt", status::kNotFound, "", ""},
                          Case{"ffmpeg-invalid-data.txt", status::kInvalidData, "", ""}}) {
        const std::string output = test::FixtureText(c.fixture);
        ASSERT_FALSE(output.empty()) << c.fixture;
        for (std::size_t cut = 0; cut <= output.size(); ++cut) {
            ParsedRow row;
            row.Feed(output, cut);
            ASSERT_EQ(row.Cell(kStatus), c.status) << c.fixture << " cut at " << cut;
            ASSERT_EQ(row.Cell(kDuration), c.duration) << c.fixture << " cut at " << cut;
            ASSERT_EQ(row.Cell(kProgress), c.progress) << c.fixture << " cut at " << cut;
        }
    }
}

TEST(ProcessingOutputParser, CompletionPlaysTheSoundAndShowsTheBalloon) {
    ParsedRow row;
    row.Feed(test::FixtureText("ffmpeg-remux.txt"));
    EXPECT_EQ(row.Cell(kSpeed), "0x");
    EXPECT_EQ(row.notices.Sounds(), 1);
    ASSERT_EQ(row.notices.BalloonTexts().size(), 1u);
    EXPECT_EQ(
        row.notices.BalloonTexts()[0].rfind("/videos/a b.mp4  已完成\r\n\r\n感谢使用本软件，", 0),
        0u);

    ParsedRow quiet;
    quiet.context.controls.SetChecked("选择框3", false);
    quiet.Feed(test::FixtureText("ffmpeg-remux.txt"));
    EXPECT_EQ(quiet.notices.Sounds(), 0);
    EXPECT_EQ(quiet.notices.BalloonTexts().size(), 1u);
}

TEST(ProcessingOutputParser, ChunkRules) {
    // Duration line for an empty cell.
    auto e = ParseChunk("  Duration: 00:01:00.00, start: 0.000000, bitrate: 1205 kb/s\n", "");
    EXPECT_EQ(e.duration, "00:01:00.00");
    EXPECT_EQ(e.status, std::string(status::kRunning));
    // Cut after the first hundredths digit: one digit is drawn.
    e = ParseChunk("  Duration: 00:01:00.0", "", [] { return '7'; });
    EXPECT_EQ(e.duration, "00:01:00.07");
    EXPECT_EQ(ParseChunk("  Duration: 00:0", "").duration, "00:0");
    EXPECT_EQ(ParseChunk("  Duration: N/A, start: 0.0", "").duration, "N/A");
    // A duration read earlier is kept.
    EXPECT_FALSE(ParseChunk("  Duration: 00:00:09.00, start: 0", "00:01:00.00").duration);
    // Progress and speed against the row's duration.
    e = ParseChunk(
        "frame=  128 fps= 25 q=28.0 size=     512kB time=00:00:05.12 bitrate= 819.2kbits/s "
        "speed=1.7x",
        "00:01:00.00");
    EXPECT_EQ(e.progress, "8.53%");
    EXPECT_EQ(e.speed, "1.7x");
    // No progress against a duration of zero seconds.
    EXPECT_FALSE(ParseChunk("frame= 1 time=00:00:01.00 bitrate= 1", "N/A").progress);
    // The summary completes the row only with "global" in the same chunk.
    EXPECT_TRUE(ParseChunk("video:1024kB audio:128kB subtitle:0kB other streams:0kB global "
                           "headers:0kB muxing overhead: 0.5%",
                           "")
                    .completed);
    EXPECT_FALSE(
        ParseChunk("video:1024kB audio:128kB subtitle:0kB other streams:0kB ", "").completed);
    // Error phrases decide the chunk on their own.
    EXPECT_EQ(ParseChunk("x: HTTP error 404 Not Found\n", "").status,
              std::string(status::kInvalidData));
    EXPECT_EQ(ParseChunk("Server returned 401 Unauthorized (authorization failed)\n", "").status,
              std::string(status::kUnauthorized));
}

TEST(ProcessingOutputParser, AnyYearOfTheBannerStartsTheRow) {
    EXPECT_TRUE(
        HasVersionBanner("ffmpeg version 5.1.6 Copyright (c) 2000-2024 the FFmpeg developers"));
    EXPECT_TRUE(HasVersionBanner("Copyright (c) 2000-2016 the FFmpeg developers"));
    EXPECT_FALSE(HasVersionBanner("Copyright (c) 2000-20x4 the FFmpeg developers"));
    EXPECT_FALSE(HasVersionBanner("Copyright (c) 2000-2024 the FFmpeg"));
    auto e = ParseChunk(
        "ffmpeg version 5.1 Copyright (c) 2000-2026 the FFmpeg developers\n"
        "  Duration: 00:01:00.00, start: 0.0\n",
        "");
    EXPECT_EQ(e.status, std::string(status::kStarted));
    EXPECT_FALSE(e.duration);
}

TEST(ProcessingOutputParser, PercentOfDuration) {
    EXPECT_EQ(PercentOfDuration("00:01:40.00", "00:00:25.00"), "25%");
    EXPECT_EQ(PercentOfDuration("01:00:00.00", "00:20:00.00"), "33.33%");
    EXPECT_EQ(PercentOfDuration("00:00:00.00", "00:00:01.00"), "");
    // The last time stamp may run past the stated duration: progress stops at 100%.
    EXPECT_EQ(PercentOfDuration("00:01:00.00", "00:00:59.99"), "99.98%");
    EXPECT_EQ(PercentOfDuration("00:01:00.00", "00:01:00.00"), "100%");
    EXPECT_EQ(PercentOfDuration("00:00:04.00", "00:00:04.01"), "100%");
    EXPECT_EQ(PercentOfDuration("00:00:01.00", "01:00:00.00"), "100%");
    EXPECT_EQ(ParseChunk("frame=  101 fps= 25 time=00:00:04.04 bitrate= 1.0kbits/s", "00:00:04.00")
                  .progress,
              "100%");
}

}  // namespace vantaro::core

namespace vantaro::core {

// The duration comes only from the tool's own duration line: a file name may carry the words.
TEST(ProcessingOutputParser, TheDurationIsReadOnlyFromTheToolsDurationLine) {
    const std::string name = "/v/a Duration: 00:00:01.00, start b.mp4";
    struct Case {
        std::string chunk;
        std::optional<std::string> duration;
    };
    const Case cases[] = {
        {"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '" + name + "':\n", std::nullopt},
        {"[mov @ 0x1] " + name + ": Duration: 00:00:01.00, start\n", std::nullopt},
        {"Output #0, mp4, to '" + name + "':\n", std::nullopt},
        {"Input #0, mov, from '" + name + "':\n  Duration: 00:00:30.00, start: 0.000000\n",
         "00:00:30.00"},
        {"  Duration: 00:00:30.00, start: 0.000000, bitrate: 50 kb/s\n", "00:00:30.00"},
        {"\r  Duration: 00:00:30.00, start: 0.0\n", "00:00:30.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseChunk(c.chunk, "").duration, c.duration) << c.chunk;
    }
    EXPECT_EQ(ToolDurationLine("x\n  Duration: 00:00:02.00, start: 0\nnext"),
              "  Duration: 00:00:02.00, start: 0");
}

}  // namespace vantaro::core
