// vantaro-cli as people and scripts rely on it: every value checked before a row runs, help and
// man page that name every option, JSON a script can read, English throughout in an English
// locale, a terminal display that fits, and the batch tools' habits (dry run, job log, skip,
// progress stream).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <thread>

#include "test_support.h"

namespace vantaro {

namespace {

namespace fs = std::filesystem;

// The program with its journals in `state`, the interface language given, and the tool given
// (none to be found when empty).
test::ProgramResult Cli(const std::string& state, const std::vector<std::string>& args,
                        const std::string& language = "en_US.UTF-8", const std::string& tool = "",
                        bool stdoutOnly = false) {
    std::vector<std::string> argv = {"env",
                                     "LANGUAGE=",
                                     "LC_ALL=",
                                     "LC_MESSAGES=",
                                     "LANG=" + language,
                                     "XDG_STATE_HOME=" + state,
                                     "VANTARO_FFMPEG=" + tool};
    if (tool.empty()) argv.push_back("PATH=/nonexistent");
    argv.push_back(test::Cli());
    argv.insert(argv.end(), args.begin(), args.end());
    return stdoutOnly ? test::RunProgramStdout(argv) : test::RunProgram(argv);
}

int Journals(const std::string& state) {
    std::error_code error;
    int count = 0;
    for (fs::directory_iterator it(state + "/Vantaro/batches", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return count;
}

bool HasCjk(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0xE3 && c <= 0xE9) return true;
    }
    return false;
}

std::string Without(std::string text, const std::string& name) {
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
        text.erase(at, name.size());
    }
    return text;
}

// The text without the names that stay Chinese in any language: the output folders, the default
// names and the status value the JSON keeps.
std::string WithoutNames(std::string text) {
    for (const char* name :
         {"已转码", "短视频", "已添加图片", "已去除水印", "已加文字水印", "已剪辑视频", "已画中画",
          "已下载视频", "已录制视频", "录像", "完成"}) {
        text = Without(text, name);
    }
    return text;
}

// A tool that talks as ffmpeg does, slowly: a duration of 20 s, then one progress line every
// half second for `seconds`, then an output of a few bytes at its last argument.
std::string SlowTool(const test::TempDir& dir, int seconds) {
    const std::string path = dir / "slow-tool";
    std::ofstream(path) << "#!/bin/sh\n"
                        << "echo 'ffmpeg version 5.1' >&2\n"
                        << "echo '  Duration: 00:00:20.00, start: 0.000000, bitrate: 1 kb/s' >&2\n"
                        << "i=1\nwhile [ $i -le " << seconds * 2 << " ]; do\n"
                        << "  echo \"frame=1 fps=1 q=1 size=1kB time=00:00:0$((i % 10)).00 "
                           "bitrate=1 speed=1.5x\" >&2\n"
                        << "  sleep 0.5; i=$((i + 1))\ndone\n"
                        << "for last; do :; done\nprintf 'xxxx' > \"$last\"\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

}  // namespace

TEST(CliInterface, EveryValueIsCheckedBeforeAnyRowRunsAndLeavesNoJournal) {
    test::TempDir dir;
    { std::ofstream(dir / "clip.mp4") << "x"; }
    const std::string clip = dir / "clip.mp4";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"effects", "--recipe", "27", "--grid-x", "inf", clip},
         "--grid-x takes a whole number from 1 to 1000, not: inf"},
        {{"effects", "--recipe", "29", "--hue", "nan", clip},
         "--hue takes a number from -360 to 360, not: nan"},
        {{"effects", "--recipe", "29", "--saturation", "99999999999999999999", clip},
         "--saturation takes a number from -10 to 10"},
        {{"effects", "--recipe", "29", "--bitrate", "0x10", clip},
         "--bitrate takes a whole number from 1 to 1000000, not: 0x10"},
        {{"effects", "--recipe", "27", "--grid-x", "abc", clip}, "--grid-x takes a whole number"},
        {{"effects", "--recipe", "27", "--colour", "red", clip},
         "--colour takes a colour as #RRGGBB"},
        {{"clip", "--from", "5", "--to", "2", clip}, "--to must come after --from: 5"},
        {{"clip", "--from", "abc", clip}, "--from takes a time as HH:MM:SS[.ff] or seconds"},
        {{"clip", "--to", "00:61:00", clip}, "--to takes a time"},
        {{"watermark", "--logo", dir / "nope.png", clip},
         "--logo names a file that does not exist"},
        {{"watermark", "--logo", dir.Path().string(), clip}, "--logo must name a file"},
        {{"subtitle", "--ass", dir / "nope.ass", clip}, "--ass names a file that does not exist"},
        {{"subtitle", "--ass", clip, "--size", "big", clip}, "--size takes a frame size"},
        {{"pip", "--video", dir / "nope.mp4", clip}, "--video names a file that does not exist"},
        {{"delogo", "--rect", "1:2:3", clip}, "--rect takes four whole numbers"},
        {{"convert", "--format", "avi", clip}, "--format takes one of mp4|flv|mkv|ts, not: avi"},
        {{"convert", "--progress", "xml", clip}, "--progress takes jsonl"},
        {{"record", "--seconds", "10", "--fps", "0"}, "--fps takes a whole number from 1 to 240"},
        {{"snapshot", "--time", "-1", clip, dir / "x.jpg"}, "--time takes a time"},
        {{"download", "--threads", "99", clip}, "--threads takes a whole number from 0 to 64"},
    };
    const std::string state = dir / "state";
    for (const auto& c : cases) {
        auto run = Cli(state, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args[0] << "\n" << run.output;
        EXPECT_NE(run.output.find("vantaro-cli: " + c.message), std::string::npos) << run.output;
        EXPECT_FALSE(HasCjk(run.output)) << run.output;
    }
    EXPECT_EQ(Journals(state), 0);
}

TEST(CliInterface, ATypoIsAnsweredWithTheNearestNameAndHelpSubcommandWorks) {
    test::TempDir dir;
    const std::string state = dir / "state";
    auto command = Cli(state, {"conver"});
    EXPECT_EQ(command.exitCode, 2);
    EXPECT_NE(command.output.find("Unknown subcommand: conver (did you mean convert?)"),
              std::string::npos)
        << command.output;
    auto option = Cli(state, {"convert", "--fromat", "mkv", dir.Path().string()});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.output.find("Unknown option --fromat (did you mean --format?)"),
              std::string::npos)
        << option.output;
    auto help = Cli(state, {"help", "convert"}, "en_US.UTF-8", "", true);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("usage: vantaro-cli convert", 0), 0u) << help.output;
    EXPECT_EQ(help.output, Cli(state, {"convert", "--help"}, "en_US.UTF-8", "", true).output);
}

// The options each subcommand's parser accepts, as its table gives them to the completion.
std::map<std::string, std::vector<std::string>> ParserOptions(const std::string& state) {
    auto script = Cli(state, {"completion", "bash"}, "en_US.UTF-8", "", true);
    std::map<std::string, std::vector<std::string>> options;
    const std::regex line("\n +([a-z-]+)\\) options=\"([^\"]*)\"");
    for (std::sregex_iterator it(script.output.begin(), script.output.end(), line), end; it != end;
         ++it) {
        options[(*it)[1]];  // a subcommand without options still has its help checked
        std::istringstream words((*it)[2]);
        for (std::string word; words >> word;) {
            if (word != "--help") options[(*it)[1]].push_back(word);
        }
    }
    return options;
}

TEST(CliInterface, EveryOptionAParserAcceptsIsInItsHelpAndTheManPage) {
    test::TempDir dir;
    const std::string state = dir / "state";
    const auto options = ParserOptions(state);
    ASSERT_GE(options.size(), 15u);
    std::string man = test::ReadAll(VANTARO_SOURCE_DIR "/data/man/vantaro-cli.1");
    man = std::regex_replace(man, std::regex("\\\\-"), "-");
    ASSERT_FALSE(man.empty());
    for (const auto& [command, names] : options) {
        const auto help = Cli(state, {command, "--help"}, "en_US.UTF-8", "", true).output;
        EXPECT_NE(help.find("\nexit codes:\n"), std::string::npos) << command;
        EXPECT_NE(help.find("\nexample:\n  vantaro-cli " + command), std::string::npos) << help;
        EXPECT_FALSE(HasCjk(WithoutNames(help))) << help;
        for (const auto& name : names) {
            EXPECT_NE(help.find("\n  " + name + " "), std::string::npos) << command << " " << name;
            EXPECT_NE(man.find(name), std::string::npos)
                << "the man page lacks " << command << " " << name
                << " (scripts/man-options build/bin/vantaro-cli writes it)";
            // The parser takes what the help lists: never "unknown option" for it.
            auto run = Cli(state, {command, name, "--", "-"});
            EXPECT_EQ(run.output.find("Unknown option"), std::string::npos) << run.output;
        }
    }
    EXPECT_EQ(Journals(state), 0);
}

TEST(CliInterface, JsonGivesEachRowsCommittedPathSizeAndStatusAndASummary) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "more");
    ASSERT_TRUE(test::MakeClip(dir / "in/a.mp4", 1) && test::MakeClip(dir / "in/b.mp4", 1) &&
                test::MakeClip(dir / "more/a.mp4", 1));
    auto run = Cli(dir / "state",
                   {"convert", "--format", "mkv", "--out", dir / "out", "--json", dir / "in",
                    dir / "more/a.mp4"},
                   "en_US.UTF-8", test::Ffmpeg(), true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto report = nlohmann::json::parse(run.output);
    ASSERT_EQ(report["rows"].size(), 3u);
    const std::string outputs[] = {dir / "out/已转码/a.mkv", dir / "out/已转码/b.mkv",
                                   dir / "out/已转码/a (2).mkv"};
    for (int r = 0; r < 3; ++r) {
        const auto& row = report["rows"][r];
        EXPECT_EQ(row["status"], "done");
        EXPECT_EQ(row["状态"], "完成");  // the window's keys and texts stay
        ASSERT_EQ(row["outputs"].size(), 1u);
        EXPECT_EQ(row["outputs"][0], outputs[r]);
        EXPECT_EQ(row["output_bytes"].template get<unsigned long long>(),
                  fs::file_size(outputs[r]));
        EXPECT_TRUE(row["duration_s"].is_number() && row["elapsed_s"].is_number());
        EXPECT_EQ(row["progress_pct"], 100);
        EXPECT_TRUE(row["warnings"].is_array());
    }
    EXPECT_EQ(report["rows"][2]["input"], dir / "more/a.mp4");
    EXPECT_EQ(report["summary"]["counts"]["done"], 3);
    EXPECT_EQ(report["summary"]["counts"]["failed"], 0);
    EXPECT_EQ(report["summary"]["exit_code"], 0);
    EXPECT_TRUE(report["summary"]["journal"].is_null());
    EXPECT_TRUE(report["summary"]["seconds"].is_number());
}

TEST(CliInterface, AnEnglishLocaleGetsNoChineseButNamesAndJsonValues) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    fs::create_directories(dir / "in");
    ASSERT_TRUE(test::MakeClip(dir / "in/good.mp4", 1));
    { std::ofstream(dir / "in/broken.mp4") << "not a video"; }
    const std::string state = dir / "state";
    auto run =
        Cli(state, {"convert", "--out", dir / "out", dir / "in"}, "en_US.UTF-8", test::Ffmpeg());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Done"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Invalid data"), std::string::npos) << run.output;
    EXPECT_FALSE(HasCjk(WithoutNames(run.output))) << run.output;
    auto list = Cli(state, {"resume", "--list"}, "en_US.UTF-8");
    EXPECT_NE(list.output.find("resumable"), std::string::npos) << list.output;
    EXPECT_FALSE(HasCjk(list.output)) << list.output;
    auto listJson = Cli(state, {"resume", "--list", "--json"}, "en_US.UTF-8", "", true);
    const auto journals = nlohmann::json::parse(listJson.output);
    ASSERT_EQ(journals["journals"].size(), 1u) << listJson.output;
    EXPECT_EQ(journals["journals"][0]["status"], "resumable");
    EXPECT_EQ(journals["journals"][0]["not_done"], 1);
}

TEST(CliInterface, ADryRunPrintsThePlanAndTouchesNothing) {
    test::TempDir dir;
    { std::ofstream(dir / "clip.mp4") << "x"; }
    const std::string state = dir / "state";
    auto run = Cli(
        state, {"convert", "--format", "mkv", "--dry-run", "--out", dir / "out", dir / "clip.mp4"},
        "en_US.UTF-8", test::FakeTool());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("-> " + dir / "out/已转码/clip.mkv"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("$ "), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(state));
}

// A download's dry run names every row's file as the planner would (a taken name numbered) and
// reaches no server: the listening socket of its addresses never sees a connection.
TEST(CliInterface, ADownloadDryRunPrintsThePlanAndFetchesNothing) {
    test::TempDir dir;
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    fs::create_directories(dir / "save");
    { std::ofstream(dir / "save/first.mp4") << "mine"; }
    {
        std::ofstream(dir / "tasks.txt") << "first----" << url << "/a.m3u8\n"
                                         << "first----" << url << "/b.m3u8\n";
    }
    auto run =
        Cli(dir / "state", {"download", "--dry-run", "--save", dir / "save", dir / "tasks.txt"},
            "en_US.UTF-8", test::FakeTool());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("-> " + dir / "save/first.mp4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("-> " + dir / "save/first (2).mp4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Dry run"), std::string::npos) << run.output;
    EXPECT_LT(::accept(server, nullptr, nullptr), 0) << "the dry run connected to the server";
    ::close(server);
    EXPECT_EQ(test::FilesUnder(dir / "save").size(), 1u);
    EXPECT_EQ(test::ReadAll(dir / "save/first.mp4"), "mine");
    EXPECT_FALSE(fs::exists(dir / "state"));
}

TEST(CliInterface, SkipExistingLeavesAnOutputAloneAndTheJobLogAndProgressStreamTellEveryRow) {
    test::TempDir dir;
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "out/已转码");
    for (const char* name : {"a.mp4", "b.mp4"})
        std::ofstream(dir / (std::string("in/") + name)) << "x";
    { std::ofstream(dir / "out/已转码/a.mp4") << "mine"; }
    const std::string joblog = dir / "jobs.tsv";
    const std::string progress = dir / "progress.jsonl";
    auto run = Cli(dir / "state",
                   {"convert", "--skip-existing", "--joblog", joblog,
                    "--progress=jsonl=" + progress, "--json", "--out", dir / "out", dir / "in"},
                   "en_US.UTF-8", test::FakeTool(), true);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(test::ReadAll(dir / "out/已转码/a.mp4"), "mine");
    const auto report = nlohmann::json::parse(run.output);
    EXPECT_EQ(report["rows"][0]["status"], "skipped");
    EXPECT_EQ(report["rows"][1]["status"], "done");
    EXPECT_EQ(report["summary"]["counts"]["skipped"], 1);

    std::ifstream log(joblog);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(log, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        lines.push_back(fields);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0][0], "row");
    std::set<std::string> statuses;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ASSERT_GE(lines[i].size(), 6u);
        statuses.insert(lines[i][3]);
        if (lines[i][3] == "done") {
            EXPECT_EQ(lines[i][2], dir / "out/已转码/b.mp4");
        }
        EXPECT_EQ(lines[i][4], "0");
    }
    EXPECT_EQ(statuses, (std::set<std::string>{"done", "skipped"}));

    std::ifstream events(progress);
    std::multiset<std::string> kinds;
    for (std::string line; std::getline(events, line);) {
        kinds.insert(nlohmann::json::parse(line)["event"].get<std::string>());
    }
    EXPECT_EQ(kinds.count("row_started"), 1u);
    EXPECT_EQ(kinds.count("row_ended"), 2u);
    EXPECT_EQ(kinds.count("batch_ended"), 1u);
}

TEST(CliInterface, ATerminalShowsEveryRunningRowsPercentAndTimeLeftAt60And200Columns) {
    const std::string tmux = "/usr/bin/tmux";
    if (!fs::exists(tmux)) GTEST_SKIP() << "tmux is not installed";
    test::TempDir dir;
    fs::create_directories(dir / "in");
    for (const char* name :
         {"a rather long name of a video that does not fit.mp4", "b.mp4", "c.mp4"}) {
        std::ofstream(dir / (std::string("in/") + name)) << "x";
    }
    const std::string tool = SlowTool(dir, 8);
    for (int width : {60, 200}) {
        const std::string socket = dir / ("tmux-" + std::to_string(width));
        const std::vector<std::string> tmuxArgs = {tmux, "-S", socket};
        auto with = [&](std::vector<std::string> args) {
            args.insert(args.begin(), tmuxArgs.begin(), tmuxArgs.end());
            return test::RunProgram(args);
        };
        ASSERT_EQ(with({"-f",
                        "/dev/null",
                        "new-session",
                        "-d",
                        "-x",
                        std::to_string(width),
                        "-y",
                        "20",
                        "env",
                        "LANGUAGE=",
                        "LC_ALL=",
                        "LANG=en_US.UTF-8",
                        "XDG_STATE_HOME=" + dir / "state",
                        "VANTARO_FFMPEG=" + tool,
                        test::Cli(),
                        "convert",
                        "--jobs",
                        "3",
                        "--out",
                        dir / "out",
                        dir / "in",
                        ";",
                        "set-option",
                        "remain-on-exit",
                        "on"})
                      .exitCode,
                  0);
        // Wait (ten seconds at most) for three live lines with a time left.
        const std::regex live("\\[[0-9]\\] [^\n]*[0-9]+\\.[0-9]% [^\n]*[0-9]+:[0-9]{2} left");
        std::string screen;
        int rows = 0;
        for (int i = 0; i < 100 && rows < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            screen = with({"capture-pane", "-p"}).output;
            rows = static_cast<int>(std::distance(
                std::sregex_iterator(screen.begin(), screen.end(), live), std::sregex_iterator()));
        }
        // Ctrl+C stops every row: the overall line keeps the figure it had.
        std::smatch livePercent;
        const bool sawOverall =
            std::regex_search(screen, livePercent, std::regex("0/3 rows +([0-9]+)%"));
        with({"send-keys", "C-c"});
        std::string end;
        for (int i = 0; i < 100 && end.find("took") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            end = with({"capture-pane", "-p", "-S", "-100"}).output;
        }
        with({"kill-server"});
        std::smatch finalPercent;
        ASSERT_TRUE(sawOverall) << screen;
        ASSERT_TRUE(std::regex_search(end, finalPercent, std::regex("/3 rows +([0-9]+)% +took")))
            << end;
        EXPECT_GT(std::stoi(livePercent[1]), 0) << screen;
        EXPECT_GE(std::stoi(finalPercent[1]), std::stoi(livePercent[1])) << end;
        EXPECT_EQ(rows, 3) << width << " columns:\n" << screen;
        EXPECT_NE(screen.find("0/3 rows"), std::string::npos) << screen;
        std::istringstream lines(screen);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), static_cast<std::size_t>(width) * 3) << line;
        }
        if (width == 60) {
            EXPECT_NE(screen.find("\u2026"), std::string::npos) << screen;
        }
    }
}

}  // namespace vantaro
