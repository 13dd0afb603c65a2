// The download chain against a real HLS stream, served over HTTP on 127.0.0.1 by a server the
// test starts, downloaded by the real ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/control_values.h"
#include "download/download_folder.h"
#include "download/download_list.h"
#include "download/download_runner.h"
#include "download/download_scheduler.h"
#include "download/task_list_import.h"
#include "hls_server.h"
#include "test_support.h"

namespace vantaro::download {

namespace {

using test::HlsServer;

// The download page of one chain: a run directory, its list, and what the events showed.
struct Page {
    // Temporary run directory; the constructor prepares the download folder inside it, and Saved
    // builds paths in that folder.
    test::TempDir runDirectory;
    DownloadList list;
    DownloadScheduler scheduler;
    core::ControlValues controls;
    TaskAdder adder;
    // The mutex and condition variable guard log, ended and reasons, which the runner's callbacks
    // write while the test thread may be blocked in WaitFor.
    std::mutex mutex;
    std::condition_variable changed;
    std::string log;
    std::map<int, bool> ended;  // row -> completed
    // Row to the reason its rowEnded event gave; a row that ends again overwrites its entry.
    std::map<int, std::string> reasons;
    // Held by pointer so that a test can replace it with a runner built on other events, as
    // OutputsArePlannedInTheSaveFolder does.
    std::unique_ptr<DownloadRunner> runner;

    // Two threads and a save folder inside the run directory are set before the runner is built
    // from these controls.
    Page() {
        controls.Set(kThreadsControl, "2");
        controls.Set(kSaveFolderControl, PrepareDownloadFolder(runDirectory.Path().string()));
        DownloadEvents events;
        events.log = [this](const std::string& text) { Record([&] { log += text; }); };
        // Records both the outcome and the reason of each ended row, so tests can check failures
        // by their reason text.
        events.rowEnded = [this](int row, bool completed, const std::string& reason) {
            Record([&] {
                ended[row] = completed;
                reasons[row] = reason;
            });
        };
        // Built last, because it is given the list, scheduler, controls and events set up above.
        runner = std::make_unique<DownloadRunner>(
            list, scheduler, controls, runDirectory.Path().string(), test::Ffmpeg(), events);
    }
    // Applies a change under the mutex and then wakes every WaitFor, so their conditions are
    // checked again against the new state.
    template <typename F>
    void Record(F change) {
        std::lock_guard lock(mutex);
        change();
        changed.notify_all();
    }
    // Waits (without a time limit of its own: ctest's applies) until the condition holds.
    template <typename F>
    void WaitFor(F condition) {
        // The condition is checked with the mutex held, so it sees log and ended only as a whole
        // Record left them.
        std::unique_lock lock(mutex);
        changed.wait(lock, condition);
    }
    // For example "a" gives the prepared download folder plus "a.mp4"; this is only the real
    // output when the save folder control was not changed.
    std::string Saved(const std::string& name) {
        return DownloadFolder(runDirectory.Path().string()) + name + ".mp4";
    }
    // Reads the state cell of each row in list order.
    std::vector<std::string> States() const {
        std::vector<std::string> states;
        for (const auto& row : list.Rows()) states.push_back(row.cells[kState]);
        return states;
    }
};

// Searching again from one character past each match counts overlapping matches: "aa" occurs twice
// in "aaa".
std::size_t Count(const std::string& text, const std::string& phrase) {
    std::size_t count = 0;
    for (auto at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1))
        ++count;
    return count;
}

}  // namespace

// The rows are a good stream, a 404, a row without a name and another good stream; the first run
// has to stop at the nameless row.
TEST(DownloadChain, RowsDownloadInTurnUntilARowWithoutAName) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    Page page;
    // The last argument false keeps the typed name as it is, without the adder's counter appended.
    page.adder.Add(page.list, server.Address("stream.m3u8"), "第一集", false);
    page.adder.Add(page.list, server.Address("missing.m3u8"), "b", false);
    page.adder.Add(page.list, server.Address("stream.m3u8"), "", false);
    page.adder.Add(page.list, server.Address("stream.m3u8"), "d", false);

    ASSERT_TRUE(page.runner->Start());
    page.runner->WaitUntilIdle();

    // The failed row does not stop the chain, but the nameless third row does, so rows 2 and 3 are
    // still waiting.
    EXPECT_EQ(page.States(),
              (std::vector<std::string>{"下载完成", "下载失败", "等待下载", "等待下载"}));
    // Only rows the chain reached send rowEnded; rows 2 and 3 have no entry yet.
    EXPECT_EQ(page.ended, (std::map<int, bool>{{0, true}, {1, false}}));
    EXPECT_EQ(Count(page.log, "任务已经完成了！"), 1u);
    EXPECT_EQ(Count(page.log, "服务器错误，返回404！"), 1u);
    // The bar stands at 100 after the last row the chain ran had completed.
    EXPECT_EQ(page.runner->ProgressBar(), 100);
    EXPECT_FALSE(page.scheduler.Running());

    // The served stream is expected to be 160 pixels wide and about four seconds long, with both
    // video and audio.
    auto probe = test::Probe(page.Saved("第一集"));
    EXPECT_TRUE(probe.hasVideo && probe.hasAudio);
    EXPECT_EQ(probe.width, 160);
    EXPECT_NEAR(probe.duration, 4, 0.5);
    // Row d comes after the nameless row, so nothing was written for it yet.
    EXPECT_FALSE(std::filesystem::exists(page.Saved("d")));

    // The next Start takes up the row without a name, which ends at once without writing a
    // nameless file, and the chain goes on past it.
    ASSERT_TRUE(page.runner->Start());
    // The entries of rows 0 and 1 stay from the first run; only rows 2 and 3 are added.
    page.runner->WaitUntilIdle();
    EXPECT_EQ(page.ended, (std::map<int, bool>{{0, true}, {1, false}, {2, false}, {3, true}}));
    EXPECT_EQ(Count(page.log, "文件名称为空"), 1u);
    EXPECT_TRUE(std::filesystem::exists(page.Saved("d")));
    // A nameless row must not leave a file named only ".mp4".
    EXPECT_FALSE(std::filesystem::exists(page.Saved("")));
}

TEST(DownloadChain, StopDuringRowTwoOfFiveEndsItsToolAndTheChain) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    Page page;
    page.adder.Add(page.list, server.Address("stream.m3u8"), "a", false);
    // The hang address is one the server never answers, so row 1's tool stays blocked until it is
    // stopped.
    page.adder.Add(page.list, server.Address("hang/stream.m3u8"), "b", false);
    for (const char* name : {"c", "d", "e"})
        page.adder.Add(page.list, server.Address("stream.m3u8"), name, false);

    ASSERT_TRUE(page.runner->Start());
    // Start returns false while a chain is running and changes nothing.
    EXPECT_FALSE(page.runner->Start()) << "a second press while the chain runs is ignored";
    // Row 2's tool has printed its banner and now waits on a server that never answers.
    page.WaitFor([&] { return page.ended.count(0) && Count(page.log, "正在解析内容...") == 2; });
    page.runner->StopAll();
    page.runner->WaitUntilIdle();

    // Only the row that was running becomes stopped; the rows after it are never started.
    EXPECT_EQ(page.States(),
              (std::vector<std::string>{"下载完成", "已停止", "等待下载", "等待下载", "等待下载"}));
    EXPECT_EQ(page.ended, (std::map<int, bool>{{0, true}, {1, false}}));
    // A stopped row counts as not yet downloaded, so the next Start resumes from it.
    EXPECT_EQ(FirstRowToStart(page.list), 1) << "the stopped row is taken up again";
}

TEST(DownloadChain, AWebPlaylistCannotMakeTheToolReadLocalFiles) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    // Segments that name a local copy of the stream and the password file.
    std::ofstream(server.Folder("hostile.m3u8"))
        << "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\nfile://" << server.Folder("stream0.ts")
        << "\n#EXTINF:4.0,\nfile:///etc/passwd\n#EXT-X-ENDLIST\n";
    Page page;
    page.adder.Add(page.list, server.Address("hostile.m3u8"), "hostile", false);

    ASSERT_TRUE(page.runner->Start());
    page.runner->WaitUntilIdle();

    // The playlist's file entries must make the row fail rather than complete.
    EXPECT_EQ(page.ended, (std::map<int, bool>{{0, false}}));
    // The web whitelist checked in DownloadCommand's test has no file protocol, so the tool
    // reports invalid data.
    EXPECT_EQ(Count(page.log, "无法处理数据，该数据无效！"), 1u);
    // The failed row leaves no output under its name.
    EXPECT_FALSE(std::filesystem::exists(page.Saved("hostile")));
}

TEST(DownloadChain, ALocalPlaylistReadsOnlyLocalSegments) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    // Three of the stream's one-second segments, one by a relative name and one by an absolute
    // one; then the same with the last one at its web address.
    const std::string local =
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nstream0.ts\n"
        "#EXTINF:1.0,\n" +
        server.Folder("stream1.ts") + "\n#EXTINF:1.0,\n";
    // The upper-case extension still makes the address a local playlist, as IsLocalPlaylist's test
    // checks with b.M3U.
    std::ofstream(server.Folder("local.M3U8")) << local << "stream2.ts\n#EXT-X-ENDLIST\n";
    // Same segments, but the last one is a web address, which a local playlist's whitelist does
    // not allow.
    std::ofstream(server.Folder("mixed.m3u"))
        << local << server.Address("stream2.ts") << "\n#EXT-X-ENDLIST\n";
    Page page;
    // Local paths are added as addresses just like web ones; IsLocalPlaylist decides how each is
    // downloaded.
    page.adder.Add(page.list, server.Folder("local.M3U8"), "local", false);
    page.adder.Add(page.list, server.Folder("mixed.m3u"), "mixed", false);

    ASSERT_TRUE(page.runner->Start());
    page.runner->WaitUntilIdle();

    // The local playlist completes; the mixed one fails, because its web segment is outside the
    // file,crypto whitelist.
    EXPECT_EQ(page.ended, (std::map<int, bool>{{0, true}, {1, false}})) << page.log;
    const auto probe = test::Probe(page.Saved("local"));
    EXPECT_TRUE(probe.hasVideo);
    EXPECT_TRUE(probe.hasAudio);
    // Three one-second segments give about three seconds.
    EXPECT_NEAR(probe.duration, 3.0, 0.3);
    // The tool's own words about the whitelist reach the row's reason.
    EXPECT_NE(page.reasons[1].find("not on whitelist"), std::string::npos) << page.reasons[1];
    EXPECT_FALSE(std::filesystem::exists(page.Saved("mixed")));
}

// The files in a folder, hidden ones included, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
    // Lists only the folder's direct entries; sorting makes the comparison independent of the
    // directory's order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DownloadChain, FailedRowsSayWhyKeepEarlierFilesAndTheChainGoesOn) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    Page page;
    // The save folder text ends in a separator, so a file name can be appended directly.
    const std::string folder = page.controls.Text(kSaveFolderControl);
    // A file of an earlier run under a name whose download now fails stays as it was.
    std::ofstream(folder + "b.mp4") << "earlier";
    struct Row {
        std::string address;
        std::string name;
        std::string state;
        std::string reason;  // a part of it
    };
    const Row rows[] = {
        {server.Address("stream.m3u8"), "a", "下载完成", ""},
        {server.Address("missing.m3u8"), "b", "下载失败", "404 Not Found"},
        {server.Folder("stream0.ts"), "segment", "下载失败", "不支持的地址"},
        {"concat:" + server.Folder("stream0.ts"), "concat", "下载失败", "不支持的地址"},
        {"file://" + server.Folder("stream.m3u8"), "file", "下载失败", "不支持的地址"},
        {server.Folder("missing.m3u8"), "gone", "下载失败", "不支持的地址"},
        {server.Address("stream.m3u8"), "a", "下载完成", ""},
        {server.Address("stream.m3u8"), "a", "下载完成", ""},
        // Schemes are case-insensitive; the tool gets the lower case it knows.
        {"HTTP" + server.Address("stream.m3u8").substr(4), "upper", "下载完成", ""},
    };
    // Every row is added before the chain starts, so one Start runs all nine.
    for (const auto& row : rows) page.adder.Add(page.list, row.address, row.name, false);

    ASSERT_TRUE(page.runner->Start());
    page.runner->WaitUntilIdle();

    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
        EXPECT_EQ(page.States()[r], rows[r].state) << r;
        // Only completed rows report true; every refused row must still send rowEnded.
        EXPECT_EQ(page.ended[r], rows[r].state == "下载完成") << r;
        // An empty expected part is found in any reason, so completed rows pass whatever they
        // report.
        EXPECT_NE(page.reasons[r].find(rows[r].reason), std::string::npos)
            << r << ": " << page.reasons[r];
        if (rows[r].state == "下载失败") {
            // Each failed row's log line names the row, so the reason can be traced back to it.
            EXPECT_NE(page.log.find("下载失败：" + rows[r].name + "："), std::string::npos) << r;
        }
    }
    // The only-http-and-https notice appears once for each of the four refused addresses.
    EXPECT_EQ(Count(page.log, "只下载 http 和 https 地址"), 4u);
    // The second and third rows named a each get the notice for a name already taken.
    EXPECT_EQ(Count(page.log, "同名，保存为："), 2u);
    // Nothing but finished files under their names: no hidden part is left behind.
    EXPECT_EQ(FilesIn(folder),
              (std::vector<std::string>{"a (2).mp4", "a (3).mp4", "a.mp4", "b.mp4", "upper.mp4"}));
    // The last duplicate is a real video, not an empty placeholder.
    EXPECT_TRUE(test::Probe(folder + "a (3).mp4").hasVideo);
    std::ifstream earlier(folder + "b.mp4");
    // The 404 row left the earlier b.mp4 content untouched.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier");
}

// Needs a mount with root rights; the test is skipped on machines that refuse it.
TEST(DownloadChain, AFullDiskFailsTheRowAndLeavesNoFile) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    Page page;
    test::TempDir disk;
    // A 16 KiB tmpfs is too small to hold the served stream, so the write runs out of space.
    auto mount =
        test::RunProgram({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", disk.Path().string()});
    if (mount.exitCode != 0) GTEST_SKIP() << "this machine refuses a tmpfs mount: " << mount.output;
    // Declared after disk, so it is destroyed first and unmounts before the temporary directory is
    // removed, even when an assertion returns early.
    struct Unmount {
        std::string path;
        ~Unmount() { test::RunProgram({"umount", path}); }
    } unmount{disk.Path().string()};
    // A separator is appended, because the save folder is used as a prefix of file names.
    page.controls.Set(kSaveFolderControl, disk.Path().string() + "/");
    page.adder.Add(page.list, server.Address("stream.m3u8"), "full", false);

    ASSERT_TRUE(page.runner->Start());
    page.runner->WaitUntilIdle();
    // Listed before the end of the test, while the tmpfs is still mounted.
    const auto left = FilesIn(disk.Path().string());

    EXPECT_EQ(page.States(), (std::vector<std::string>{"下载失败"}));
    // The row's reason is exactly the disk-space message, not the tool's raw output.
    EXPECT_EQ(page.reasons[0], "磁盘空间不足") << page.log;
    // The message is only built when the expectation fails, so front() is then read on a non-empty
    // vector.
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST(DownloadChain, ATaskListWithBrokenLinesStillRunsTheRest) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    Page page;
    test::TempDir dir;
    const std::string address = server.Address("stream.m3u8");
    // A GBK name, a line without separator, a NUL byte, a UTF-8 name, an empty address.
    std::ofstream(dir / "list.txt", std::ios::binary)
        << "\xB5\xDA\xD2\xBB\xBC\xAF----" << address << "\r\nno separator\r\n"
        << std::string("bad\0----", 8) << address << "\r\n第二集----" << address
        << "\r\nempty----\r\n";
    // The five lines give two rows, the GBK-named one and 第二集, and one note each for the other
    // three lines.
    auto report = ImportTaskList(page.list, page.scheduler, dir / "list.txt", true);
    EXPECT_EQ(report.added, 2);
    EXPECT_EQ(report.notes.size(), 3u);

    ASSERT_TRUE(page.runner->Start());
    page.runner->WaitUntilIdle();
    // The broken lines do not stop the two good rows from completing.
    EXPECT_EQ(page.States(), (std::vector<std::string>{"下载完成", "下载完成"}));
    // The GBK line's row is expected to be saved under this UTF-8 name.
    EXPECT_TRUE(std::filesystem::exists(page.Saved("第一集")));
    EXPECT_TRUE(std::filesystem::exists(page.Saved("第二集")));
}

TEST(DownloadCommandLine, ReportsTheRowsAndExitsByTheCompletionMessage) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    test::TempDir dir;
    struct Case {
        std::string taskList;
        std::vector<std::string> options;
        int exitCode;
        std::vector<std::string> phrases;
    };
    // JSON output of a completed run exits with 0; a run with a failed row and a refused name
    // exits with 1; a missing save folder exits with 2.
    const Case cases[] = {
        {"one----" + server.Address("stream.m3u8") + "\r\n",
         {"--json"},
         0,
         {R"({"序号":"1","文件名称":"one","下载地址":")", R"("下载状态":"下载完成")",
          "[总时长：00:00:04.00]-[FPS：25]-[分辨率：160x120]", "任务已经完成了！\n"}},
        {"two----" + server.Address("stream.m3u8") + "\nbad----" + server.Address("missing.m3u8") +
             "\n../escape----" + server.Address("stream.m3u8") + "\n",
         {"--threads", "1"},
         1,
         {"序号  文件名称", "服务器错误，返回404！", "文件名称不能含有", "[1] two  [总时长：",
          "下载失败", "[2] bad  原因：", "404 Not Found", "[3] ../escape  原因：文件名称无效"}},
        {"", {"--save", dir / "missing"}, 2, {"保存路径不存在"}},
    };
    for (const auto& c : cases) {
        // Each case rewrites the same task list file before the program runs.
        std::ofstream(dir / "list.txt", std::ios::binary) << c.taskList;
        // Every run gets dir as its save folder; a case's own options follow it, and the task list
        // comes last.
        std::vector<std::string> argv = {test::Cli(), "download", "--save", dir.Path().string()};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(dir / "list.txt");
        auto result = test::RunProgram(argv);
        // The output is printed with a failing exit code, so the cause is seen.
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        for (const auto& phrase : c.phrases) {
            EXPECT_NE(result.output.find(phrase), std::string::npos) << phrase << "\n"
                                                                     << result.output;
        }
    }
    // The first case's row was saved in dir.
    EXPECT_TRUE(std::filesystem::exists(dir / "one.mp4"));
    // The ../escape name is refused, so nothing is written next to dir.
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape.mp4"));
}

TEST(DownloadChain, WebAddressesGoThroughTheProxyThatHttpProxyNames) {
    struct Case {
        HlsServer::Scheme scheme;
        std::string request;  // how the proxy was asked
    };
    // An http address goes through the proxy as a GET with the full address; an https one goes
    // through a CONNECT tunnel.
    for (const Case& c : {Case{HlsServer::Scheme::kHttp, "GET http://127.0.0.1:"},
                          Case{HlsServer::Scheme::kHttps, "CONNECT 127.0.0.1:"}}) {
        HlsServer server(c.scheme);
        ASSERT_TRUE(server.Ready());
        test::HttpProxy proxy;
        ASSERT_TRUE(proxy.Ready());
        SCOPED_TRACE(server.Address("stream.m3u8"));
        const std::string proxyAddress = proxy.Address();
        // The environment is set before the page is built, and then the proxy must be used for
        // 127.0.0.1.
        test::ScopedEnvironment httpProxy("http_proxy", proxyAddress.c_str());
        // Both spellings of no_proxy are cleared, so neither can exempt the local server.
        test::ScopedEnvironment noProxy("no_proxy", nullptr);
        test::ScopedEnvironment noProxyUpper("NO_PROXY", nullptr);
        Page page;
        page.adder.Add(page.list, server.Address("stream.m3u8"), "via", false);

        ASSERT_TRUE(page.runner->Start());
        page.runner->WaitUntilIdle();

        EXPECT_EQ(page.ended, (std::map<int, bool>{{0, true}})) << page.log;
        EXPECT_TRUE(test::Probe(page.Saved("via")).hasVideo);
        const auto requests = proxy.Requests();
        ASSERT_FALSE(requests.empty());
        // rfind from position 0 only matches at the start, so this checks that the first request
        // begins with the expected text.
        EXPECT_EQ(requests.front().rfind(c.request, 0), 0u) << requests.front();
    }
}

TEST(DownloadChain, AFailureThatNoPhraseExplainsLogsTheToolsLastLine) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    Page page;
    // Nothing listens on port 1; then a known failure, which says enough on its own.
    page.adder.Add(page.list, "http://127.0.0.1:1/stream.m3u8", "refused", false);
    page.adder.Add(page.list, server.Address("missing.m3u8"), "missing", false);

    ASSERT_TRUE(page.runner->Start());
    page.runner->WaitUntilIdle();

    // Both rows fail, and the chain still reaches the second.
    EXPECT_EQ(page.ended, (std::map<int, bool>{{0, false}, {1, false}}));
    // The row's failure line carries the tool's last line; nothing says it twice.
    EXPECT_NE(page.log.find("下载失败：refused：http://127.0.0.1:1/stream.m3u8: Connection "
                            "refused\r\n\r\n"),
              std::string::npos)
        << page.log;
    // The tool's last line appears only inside the row's failure line, never logged separately
    // too.
    EXPECT_EQ(Count(page.log, "Connection refused"), 1u) << page.log;
    // The 404 row is explained by its phrase and gets no last-line note.
    EXPECT_EQ(Count(page.log, "服务器错误，返回404！"), 1u);
}

// A save folder of the user's: the earlier file of a row's name is looked for there (not in the
// run directory's folder), the log says it will be replaced, and a file that another program
// puts at a row's name while the chain runs is kept: the row takes the next free name.
TEST(DownloadChain, OutputsArePlannedInTheSaveFolder) {
    HlsServer server;
    ASSERT_TRUE(server.Ready());
    Page page;
    test::TempDir save;
    // A trailing separator, as the save folder control holds it.
    page.controls.Set(kSaveFolderControl, save.Path().string() + "/");
    // A file in the save folder under row a's name; it is reported and then replaced.
    std::ofstream(save / "a.mp4") << "earlier";
    // A b.mp4 only in the run directory's folder must not count as an earlier file of row b.
    std::ofstream(page.Saved("b")) << "in the run directory, not the save folder";
    page.adder.Add(page.list, server.Address("stream.m3u8"), "a", false);
    page.adder.Add(page.list, server.Address("stream.m3u8"), "b", false);
    DownloadEvents events;
    // These events keep the log but record no ended rows, so the test relies on WaitUntilIdle
    // alone.
    events.log = [&page](const std::string& text) { page.Record([&] { page.log += text; }); };
    // After the chain has planned, as row a ends, another program takes row b's name.
    events.rowEnded = [&save](int row, bool, const std::string&) {
        if (row == 0) std::ofstream(save / "b.mp4") << "other";
    };
    // Replaces the runner that the Page constructor built with events of its own.
    page.runner =
        std::make_unique<DownloadRunner>(page.list, page.scheduler, page.controls,
                                         page.runDirectory.Path().string(), test::Ffmpeg(), events);
    ASSERT_TRUE(page.runner->Start());
    page.runner->WaitUntilIdle();

    EXPECT_EQ(page.States(), (std::vector<std::string>{"下载完成", "下载完成"}));
    // The notice names the full path in the save folder.
    EXPECT_EQ(Count(page.log, "已有同名文件，下载成功后将替换：" + save / "a.mp4"), 1u) << page.log;
    // Only row a gets the notice; the b.mp4 in the run directory does not count.
    EXPECT_EQ(Count(page.log, "已有同名文件"), 1u) << page.log;
    // The earlier a.mp4 was replaced with the downloaded video.
    EXPECT_TRUE(test::Probe(save / "a.mp4").hasVideo);
    std::ifstream other(save / "b.mp4");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "other");
    // Row b took the next free name rather than overwriting the other program's file.
    EXPECT_TRUE(test::Probe(save / "b (2).mp4").hasVideo);
    EXPECT_NE(page.log.find("改为 b (2).mp4"), std::string::npos) << page.log;
}

}  // namespace vantaro::download
