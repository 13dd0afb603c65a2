/*
 * Replays recorded and hand-written tool output through the download output parser and checks the
 * log lines, media information, size, progress bar and completion it reports. A Page feeds output
 * through an output chunker in one or two reads and applies each chunk's effect as the runner
 * does, passing the previous bar value back in. Other tests call Parse on a fresh parser per case;
 * Reset must clear what an earlier download left.
 */
#include "download/download_output_parser.h"

#include <gtest/gtest.h>

#include "core/output_chunker.h"
#include "test_support.h"

namespace vantaro::download {

namespace {

// What the download page shows after a whole recorded output, fed in order as the runner does.
struct Page {
    DownloadOutputParser parser;
    std::vector<std::string> log;
    std::string mediaInfo;
    std::string size;
    // The bar value, passed back into each Parse as the previous one.
    int bar = 0;
    // Stays true once any chunk reported completion.
    bool completed = false;

    // A cut splits the output into two reads at that offset, to show that chunks do not depend on
    // where reads end; npos feeds it whole.
    void Feed(const std::string& output, std::size_t cut = std::string::npos) {
        core::OutputChunker chunker([&](std::string_view chunk) { Apply(chunk); });
        chunker.Feed(std::string_view(output).substr(0, cut));
        if (cut < output.size()) chunker.Feed(std::string_view(output).substr(cut));
        // Finish passes on a last chunk that has no line end.
        chunker.Finish();
    }
    void Apply(std::string_view chunk) {
        // Each optional field of the effect replaces the page's value only when the chunk set it.
        auto effect = parser.Parse(chunk, bar);
        if (!effect.log.empty()) log.push_back(effect.log);
        if (effect.mediaInfo) mediaInfo = *effect.mediaInfo;
        if (effect.size) size = *effect.size;
        if (effect.progress) bar = *effect.progress;
        completed = completed || effect.completed;
    }
};

}  // namespace

TEST(DownloadOutputParser, ARecordedDownloadReadsInOrderWhereverTheReadsSplitIt) {
    const std::string output = test::FixtureText("download-hls.txt");
    ASSERT_FALSE(output.empty());
    // Cuts inside the duration line, the size line and the stream summary, plus one without a cut.
    for (std::size_t cut : {std::string::npos, output.find("Duration") + 12,
                            output.find("Lsize") + 3, output.find("other streams") + 4}) {
        Page page;
        page.Feed(output, cut);
        EXPECT_EQ(page.log, (std::vector<std::string>{
                                "正在解析内容...\r\n\r\n",
                                "已下载：00:00:00.02 进度：0.5% 码率：  16.5kbits/s\r\n\r\n",
                                "已下载：00:00:04.04 进度：100% 码率： 191.0kbits/s\r\n\r\n",
                                "任务已经完成了！\r\n"}))
            << "cut at " << cut;
        EXPECT_EQ(page.mediaInfo, "\r\n[总时长：00:00:04.00]-[FPS：25]-[分辨率：160x120]");
        EXPECT_EQ(page.size, "0.09MB");  // 94 kB
        EXPECT_EQ(page.bar, 100);        // past the stated duration: full, not beyond
        EXPECT_TRUE(page.completed);
    }
}

TEST(DownloadOutputParser, ARecorded404SaysSoAndNeverCompletes) {
    Page page;
    page.Feed(test::FixtureText("download-404.txt"));
    EXPECT_EQ(page.log, (std::vector<std::string>{"正在解析内容...\r\n\r\n",
                                                  "服务器错误，返回404！\r\n\r\n"}));
    EXPECT_FALSE(page.completed);
    EXPECT_EQ(page.mediaInfo, "");
}

TEST(DownloadOutputParser, TheFirstPhraseOfTheTableDecidesTheChunk) {
    struct Case {
        std::string chunk;
        std::string log;
    };
    // The first two cases show that table order, not position in the chunk, decides: the protocol
    // phrase wins over the 404 one either way.
    const Case cases[] = {
        {"x: Protocol not found / Server returned 404 Not Found\n", "无法访问，下载失败。\r\n\r\n"},
        {"Server returned 404 Not Found, Protocol not found\n", "无法访问，下载失败。\r\n\r\n"},
        {"[mp4] Non-monotonous DTS in output stream 0:1\n",
         "m3u8文件输出流错误，可能导致时间混乱。\r\n\r\n"},
        {"ffmpeg version 2.8 Copyright (c) 2000-2016 the FFmpeg developers\n",
         "正在解析内容...\r\n\r\n"},
        {"a: Invalid data found when processing input\n", "无法处理数据，该数据无效！\r\n\r\n"},
        {"/x/y.m3u8: No such file or directory\n", "地址不正确！\r\n\r\n"},
        {"http://h/a.m3u8: Server returned 404 Not Found\n", "服务器错误，返回404！\r\n\r\n"},
        // Without a phrase, and a phrase split over two reads, adds nothing.
        {"Server returned 404 Not\n", ""},
    };
    // A fresh parser per case, so no case sees another's duration or state.
    for (const auto& c : cases) {
        DownloadOutputParser parser;
        EXPECT_EQ(parser.Parse(c.chunk, 0).log, c.log) << c.chunk;
    }
    // A chunk with a phrase is not collected: the duration on the banner's chunk is not read.
    DownloadOutputParser parser;
    // The banner phrase takes the whole chunk, so the duration line in it is not read and the
    // total stays 0.
    auto effect = parser.Parse(
        "Copyright (c) 2000-2022 the FFmpeg developers\n"
        "  Duration: 00:01:40.00, start: 0.0\n",
        0);
    EXPECT_FALSE(effect.mediaInfo);
    EXPECT_EQ(parser.TotalSeconds(), 0);
}

TEST(DownloadOutputParser, ProgressFollowsTheTimeRule) {
    struct Case {
        std::string duration;  // empty: a live stream without one
        std::string chunk;
        int barBefore;
        int bar;
        std::string log;
        std::string size;
    };
    // With a 100-second duration, time 25 gives 25%; 12800 kB is shown as 12.5MB, that is 12800 /
    // 1024.
    const Case cases[] = {
        {"00:01:40.00",
         "frame=  625 fps=0.0 q=-1.0 size=   12800kB time=00:00:25.00 bitrate=4194.3kbits/s\r", 0,
         25, "已下载：00:00:25.00 进度：25% 码率：4194.3kbits/s\r\n\r\n", "12.5MB"},
        // The tool prints N/A before the first time stamp.
        {"00:01:40.00", "frame=    0 fps=0.0 q=0.0 size=N/A time=N/A bitrate=N/A speed=N/A\r", 100,
         0, "已下载：N/A 进度：0%\r\n\r\n", "0MB"},
        // Without a duration the bar steps by one, and from full it starts over.
        {"", "frame=   10 fps=0.0 q=-1.0 size=    1024kB time=00:00:00.40 bitrate= 1.0kbits/s\r",
         100, 1, "已下载：00:00:00.40  码率： 1.0kbits/s\r\n\r\n", "1MB"},
        {"", "frame=   10 size=     100kB time=00:00:00.40 bitrate=N/A\r", 41, 42,
         "已下载：00:00:00.40 \r\n\r\n", "0.1MB"},
    };
    // The duration line is parsed first, so the progress chunk is measured against it.
    for (const auto& c : cases) {
        DownloadOutputParser parser;
        if (!c.duration.empty()) parser.Parse("  Duration: " + c.duration + ", start: 0\n", 0);
        auto effect = parser.Parse(c.chunk, c.barBefore);
        EXPECT_EQ(effect.progress, c.bar) << c.chunk;
        EXPECT_EQ(effect.log, c.log) << c.chunk;
        EXPECT_EQ(effect.size, c.size) << c.chunk;
    }
    // 1 × 3600 + 2 × 60 + 3.45 = 3723.45; the leading '-' and the trailing space do not change it.
    EXPECT_DOUBLE_EQ(TimeTextSeconds("-01:02:03.45 "), 3723.45);
    EXPECT_DOUBLE_EQ(TimeTextSeconds("00:00:00.40"), 0.4);
    // Text without a time counts as zero.
    EXPECT_DOUBLE_EQ(TimeTextSeconds("N/A"), 0);
    EXPECT_DOUBLE_EQ(TimeTextSeconds("01:02:03.45:99"), 3723.45) << "four parts at most";
}

TEST(DownloadOutputParser, EachDownloadShowsItsOwnMediaInformation) {
    DownloadOutputParser parser;
    parser.Parse("  Duration: 00:00:04.00, start: 1.4\n", 0);
    parser.Parse("  Stream #0:0: Video: h264, yuv420p, 160x120, 25 fps, 25 tbr\n", 0);
    // Reset clears the first download's duration and stream, so the second shows only its own.
    parser.Reset();
    EXPECT_EQ(parser.MediaInfo(), "");
    parser.Parse("  Duration: 00:10:00.00, start: 0\n", 0);
    auto effect = parser.Parse("  Stream #0:0: Video: h264, yuv420p, 1280x720, 29.97 fps\n", 0);
    EXPECT_EQ(effect.mediaInfo, "\r\n[总时长：00:10:00.00]-[FPS：29.97]-[分辨率：1280x720]");
    // 00:10:00.00 gives 600 seconds.
    EXPECT_DOUBLE_EQ(parser.TotalSeconds(), 600);
}

TEST(DownloadOutputParser, AFailureNoPhraseExplainsIsToldByTheToolsLastLine) {
    struct Case {
        std::vector<std::string> chunks;
        std::string note;
    };
    // The note quotes the last line that is not a progress report, trimmed of spaces, unless a
    // known failure phrase was seen.
    const Case cases[] = {
        {{"ffmpeg version 5.1 Copyright (c) 2000-2024 the FFmpeg developers\n",
          "[tls @ 0x1] Protocol 'httpproxy' not on whitelist 'http,https'!\n",
          "https://h/a.m3u8: Invalid argument\n"},
         "下载失败，工具最后的消息：https://h/a.m3u8: Invalid argument\r\n\r\n"},
        // Progress reports are no message; the line before them is.
        {{"  Stream #0:0: Video: h264\n", "[hls @ 0x2] keepalive request failed, retrying\n",
          "frame=   10 fps=0.0 q=-1.0 size=    1024kB time=00:00:00.40 bitrate= 1.0kbits/s\r"},
         "下载失败，工具最后的消息：[hls @ 0x2] keepalive request failed, retrying\r\n\r\n"},
        // A known failure says enough; a warning phrase does not.
        {{"x: Server returned 404 Not Found\n", "x: Invalid argument\n"}, ""},
        {{"Non-monotonous DTS in output stream 0:1\n", "   Conversion failed!  \n"},
         "下载失败，工具最后的消息：Conversion failed!\r\n\r\n"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        DownloadOutputParser parser;
        for (const auto& chunk : c.chunks) parser.Parse(chunk, 0);
        // The note is read after all chunks, and Reset must clear it.
        EXPECT_EQ(parser.UnexplainedFailure(), c.note);
        parser.Reset();
        EXPECT_EQ(parser.UnexplainedFailure(), "");
    }
}

}  // namespace vantaro::download
