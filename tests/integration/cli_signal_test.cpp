// Ctrl+C, a kill or a hang-up to the command-line tool mid-batch, on the real ffmpeg: the batch
// stops as "全部停止" does, no tool survives it, and the rows are still printed.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "hls_server.h"
#include "platform/process.h"
#include "posix_support.h"
#include "test_support.h"

namespace vantaro {

namespace {

bool GroupIsGone(pid_t group) {
    return ::kill(-group, 0) != 0 && errno == ESRCH;
}

// Gone, or a zombie that only waits for whoever reaps orphans here.
bool HasEnded(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Whether the signal is in one of the process's signal sets ("SigBlk:", "SigIgn:").
bool HasSignalIn(pid_t process, const std::string& set, int signal) {
    std::ifstream file("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(set, 0) != 0) continue;
        return (std::stoull(line.substr(set.size()), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The end of a killed process is not instant; the generous limit only keeps a failure from
// hanging the test.
bool EndsSoon(pid_t process) {
    for (int i = 0; i < 1000 && !HasEnded(process); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return HasEnded(process);
}

// The JSON document among the program's output lines.
nlohmann::json JsonRows(const std::string& output) {
    const auto start = output.find("{\"rows\":");
    if (start == std::string::npos) return {};
    return nlohmann::json::parse(output.substr(start, output.find('\n', start) - start), nullptr,
                                 false);
}

struct Interrupted {
    int exitCode = -1;
    std::string output;
    std::vector<long> tools;  // what the program had started when the signal came
};

// Runs the program until its output shows `cue`, sends it the signal, and reads it to its end.
Interrupted RunAndInterrupt(const std::vector<std::string>& argv, const std::string& cue,
                            int signal) {
    Interrupted run;
    std::string error;
    auto cli = platform::ChildProcess::Spawn(argv, {}, &error);
    if (!cli) {
        ADD_FAILURE() << error;
        return run;
    }
    char buffer[4096];
    bool sent = false;
    for (long n; (n = cli->Read(buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
        if (!sent && run.output.find(cue) != std::string::npos) {
            run.tools = test::ChildrenOf(cli->Pid());
            ::kill(cli->Pid(), signal);
            sent = true;
        }
    }
    run.exitCode = cli->Wait();
    EXPECT_TRUE(sent) << "the cue never came: " << run.output;
    return run;
}

}  // namespace

TEST(CliSignals, ASignalMidBatchEndsEveryToolAndStillPrintsTheRows) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    // Twenty seconds turned into a 1080x1920 blurred frame: long enough to be interrupted.
    std::filesystem::create_directories(dir / "in");
    ASSERT_TRUE(test::MakeClip(dir / "in/a.mp4", 20));
    ASSERT_TRUE(test::MakeClip(dir / "in/b.mp4", 2));
    test::HlsServer server;
    ASSERT_TRUE(server.Ready());
    {
        std::ofstream(dir / "list.txt") << "never----" << server.Address("hang/stream.m3u8")
                                        << "\nlater----" << server.Address("stream.m3u8") << "\n";
    }
    const std::vector<std::string> effects = {test::Cli(), "effects", "--recipe", "14",
                                              "--jobs",    "1",       "--out",    dir / "out",
                                              "--json",    dir / "in"};
    const std::vector<std::string> download = {test::Cli(),  "download", "--save",
                                               dir / "save", "--json",   dir / "list.txt"};
    std::filesystem::create_directories(dir / "save");
    struct Case {
        std::vector<std::string> argv;
        std::string cue;
        int signal;
        const char* statusKey;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {effects, "正在转码...", SIGINT, "状态", {"已停止", "未开始"}},
        {effects, "正在转码...", SIGHUP, "状态", {"已停止", "未开始"}},
        {download, "正在解析内容...", SIGTERM, "下载状态", {"已停止", "等待下载"}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directories(dir / "out");
        auto run = RunAndInterrupt(c.argv, c.cue, c.signal);
        EXPECT_EQ(run.exitCode, 128 + c.signal) << run.output;
        ASSERT_FALSE(run.tools.empty()) << run.output;
        for (long tool : run.tools)
            EXPECT_TRUE(GroupIsGone(static_cast<pid_t>(tool))) << "tool " << tool << " lives";
        auto json = JsonRows(run.output);
        ASSERT_TRUE(json.is_object()) << run.output;
        std::vector<std::string> statuses;
        for (const auto& row : json["rows"]) statuses.push_back(row[c.statusKey]);
        EXPECT_EQ(statuses, c.statuses) << run.output;
    }
    // The stopped download left no half-written file behind, hidden or not.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "save"));
}

TEST(CliSignals, OnAPipeAStoppedRowIsSaidOnce) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    ASSERT_TRUE(test::MakeClip(dir / "long.mp4", 20));
    auto run = RunAndInterrupt({test::Cli(), "effects", "--recipe", "14", "--out", dir / "out",
                                "--json", dir / "long.mp4"},
                               "正在转码...", SIGTERM);
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.output;
    // The lines on standard error: the JSON document says it once more, as data.
    std::string lines;
    std::istringstream output(run.output);
    for (std::string line; std::getline(output, line);) {
        if (line.rfind("{\"rows\":", 0) != 0) lines += line + "\n";
    }
    std::size_t stopped = 0;
    for (std::size_t at = 0; (at = lines.find("已停止", at)) != std::string::npos; at += 1)
        ++stopped;
    EXPECT_EQ(stopped, 1u) << lines;
    EXPECT_EQ(lines.find("已停止："), std::string::npos) << lines;
}

// A program killed outright (SIGKILL, the OOM killer) cannot stop anything itself: its tools end
// with it all the same instead of encoding on into a hidden file.
TEST(CliSignals, ToolsEndWithAProgramKilledOutright) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    std::filesystem::create_directories(dir / "in");
    std::filesystem::create_directories(dir / "out");
    ASSERT_TRUE(test::MakeClip(dir / "in/a.mp4", 20));
    std::string error;
    auto cli = platform::ChildProcess::Spawn(
        {test::Cli(), "effects", "--recipe", "14", "--out", dir / "out", dir / "in"}, {}, &error);
    ASSERT_TRUE(cli) << error;
    std::string output;
    std::vector<long> tools;
    char buffer[4096];
    for (long n; tools.empty() && (n = cli->Read(buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
        if (output.find("正在转码...") != std::string::npos) tools = test::ChildrenOf(cli->Pid());
    }
    ASSERT_FALSE(tools.empty()) << output;
    ::kill(cli->Pid(), SIGKILL);
    EXPECT_EQ(cli->Wait(), 128 + SIGKILL);
    for (pid_t tool : tools) {
        EXPECT_TRUE(EndsSoon(tool)) << "tool " << tool << " outlived the program";
        ::kill(-tool, SIGKILL);
    }
}

// What a tool started itself (a helper in its group) ends with a program killed outright too,
// not only the tool: the helper would hold the hidden output open for as long as it runs.
TEST(CliSignals, WhatAToolStartedEndsWithAProgramKilledOutright) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "in");
    std::ofstream(dir / "in/a.mp4") << "x";
    const std::string started = dir / "started";
    const test::ScopedEnvironment tool(
        "VANTARO_FFMPEG",
        test::FakeToolRunningFirst(dir, "--spawn-child --touch " + started + " --sleep-ms 60000"));
    std::string error;
    auto cli = platform::ChildProcess::Spawn(
        {test::Cli(), "convert", "--jobs", "1", "--out", dir / "out", dir / "in"}, {}, &error);
    ASSERT_TRUE(cli) << error;
    // Whatever the first run of the tool is, it has started its helper once it marks its start.
    // The limit only keeps a failure from hanging the test.
    for (int i = 0; i < 3000 && !std::filesystem::exists(started); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(started));
    const std::filesystem::path fake = std::filesystem::canonical(test::FakeTool());
    std::vector<long> tools, helpers;
    for (long child : test::ChildrenOf(cli->Pid())) {
        std::error_code ignored;
        if (std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", ignored) !=
            fake) {
            continue;
        }
        tools.push_back(child);
        for (long helper : test::ChildrenOf(child)) helpers.push_back(helper);
    }
    ASSERT_FALSE(tools.empty());
    ASSERT_FALSE(helpers.empty()) << "the tool started no helper";
    ::kill(static_cast<pid_t>(cli->Pid()), SIGKILL);
    EXPECT_EQ(cli->Wait(), 128 + SIGKILL);
    for (long process : tools) EXPECT_TRUE(EndsSoon(process)) << "tool " << process;
    for (long process : helpers) {
        EXPECT_TRUE(EndsSoon(process))
            << "the tool's helper " << process << " outlived the program";
    }
    for (long process : tools) ::kill(-static_cast<pid_t>(process), SIGKILL);
}

// Ctrl+C while a large folder is still being listed or planned: a script that asked for JSON
// still gets a document, of the rows known so far or of none.
TEST(CliSignals, ASignalBeforeTheBatchStillPrintsJson) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "in");
    for (int i = 0; i < 20000; ++i) std::ofstream(dir / ("in/v" + std::to_string(i) + ".mp4"));
    const test::ScopedEnvironment tool("VANTARO_FFMPEG", test::FakeTool());
    // The document alone, as a script reads it: the progress lines on stderr are not in it.
    platform::SpawnOptions stdoutOnly;
    stdoutOnly.discardErrors = true;
    std::string error;
    auto cli = platform::ChildProcess::Spawn(
        {test::Cli(), "convert", "--out", dir / "out", "--json", dir / "in"}, stdoutOnly, &error);
    ASSERT_TRUE(cli) << error;
    // Sent as soon as the program has taken over Ctrl+C (it blocks the signal first thing), so
    // that it lands while the folder is being listed. Until the program is running its own
    // code the child still has every signal blocked by the starting thread, so the blocked
    // signal counts only once the child is the program. The limit only keeps a failure from
    // hanging the test.
    const std::filesystem::path program = std::filesystem::canonical(test::Cli());
    auto programTookOver = [&] {
        std::error_code ignored;
        const auto exe =
            std::filesystem::read_symlink("/proc/" + std::to_string(cli->Pid()) + "/exe", ignored);
        return exe == program && HasSignalIn(cli->Pid(), "SigBlk:", SIGINT);
    };
    for (int i = 0; i < 10000 && !programTookOver(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(cli->Pid(), SIGINT);
    std::string output;
    char buffer[65536];
    for (long n; (n = cli->Read(buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(cli->Wait(), 128 + SIGINT);
    auto json = JsonRows(output);
    ASSERT_TRUE(json.is_object()) << output.substr(0, 2000);
    EXPECT_TRUE(json["rows"].is_array());
}

// The recorder's shell runs the recording tool as its own child: that one, too, ends with a
// program killed outright, instead of recording the screen with nothing left to stop it.
TEST(CliSignals, ARecordingEndsWithAProgramKilledOutright) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    std::string error;
    auto cli = platform::ChildProcess::Spawn(
        {test::Cli(), "record", "--seconds", "60", "--no-sound", "--save", dir.Path().string()}, {},
        &error);
    ASSERT_TRUE(cli) << error;
    // The shell's child that grabs the screen (the shell may run shorter commands first).
    std::vector<pid_t> recorders;
    for (int i = 0; i < 2000 && recorders.empty(); ++i) {
        for (pid_t shell : test::ChildrenOf(cli->Pid())) {
            for (pid_t tool : test::ChildrenOf(shell)) {
                std::ifstream file("/proc/" + std::to_string(tool) + "/cmdline");
                const std::string command(std::istreambuf_iterator<char>(file), {});
                if (command.find("x11grab") != std::string::npos) recorders.push_back(tool);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(recorders.empty()) << "the shell never started the recording";
    // Killed before the tool ignores SIGPIPE, it would die of its first word into the dead
    // program's pipe anyway; from then on only the guard of its group ends it.
    for (int i = 0; i < 1000 && !HasSignalIn(recorders[0], "SigIgn:", SIGPIPE); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(cli->Pid(), SIGKILL);
    EXPECT_EQ(cli->Wait(), 128 + SIGKILL);
    for (pid_t tool : recorders) {
        EXPECT_TRUE(EndsSoon(tool)) << "recording " << tool << " outlived the program";
        ::kill(tool, SIGKILL);
    }
}

}  // namespace vantaro
