// The file-safety harness: every subcommand that writes files, under every fault a user's machine
// can meet, through vantaro-cli on the real ffmpeg. Whatever happens, the only files added or
// changed anywhere in the tree (inputs, the user's other files, earlier results) are outputs of
// rows reported "完成", under names the run announced; a clean end leaves no hidden file; a killed
// run leaves only its own hidden files, and the next batch in that folder removes them.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "core/batch_journal.h"
#include "core/staged_output.h"
#include "hls_server.h"
#include "platform/process.h"
#include "posix_support.h"
#include "test_support.h"

namespace vantaro {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Fault { kNone, kToolFails, kDiskFull, kTerminate, kKill, kSecondProgram };

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::kNone:
            return "CleanRun";
        case Fault::kToolFails:
            return "ToolFails";
        case Fault::kDiskFull:
            return "DiskFills";
        case Fault::kTerminate:
            return "Sigterm";
        case Fault::kKill:
            return "Sigkill";
        case Fault::kSecondProgram:
            return "SecondProgram";
    }
    return "";
}

// Where a case's files are; every path absolute.
struct Layout {
    std::string root;
    std::string in;   // the videos of a batch, with a file of the user's beside them
    std::string aux;  // logo, subtitle, inset video, the download list
    std::string out;  // the output root (the small disk, when it fills)
    std::string playlist;
    // A Slurm batch's job folder: the program's own, kept out of the user's tree (and off the
    // small disk, so that the rows meet the full disk rather than the submission).
    std::string jobDir;
};

// What the run said: every program's combined output and exit code.
struct Outcome {
    std::string output;
    std::vector<int> exitCodes;
    std::string outputRoot;
};

enum class Needs { kNothing, kDisplay, kStream, kSlurm };

struct Subcommand {
    const char* name;
    // vantaro-cli's arguments; empty: the case is still to be written.
    std::function<std::vector<std::string>(const Layout&)> args;
    // The output folder under the output root, and the names the naming rule gives the rows.
    std::string folder;
    std::vector<std::string> named;
    // How many rows (or single outputs) the run reported done.
    std::function<int(const Outcome&)> completed;
    // The tool is slowed to real time (-re) where a fault must land while it runs.
    bool throttled = true;
    // The signal goes once the tool runs, rather than once a hidden output appears (a picture is
    // written only at its very end).
    bool cueOnTool = false;
    // Its folder is planned as a batch's, so a killed run's hidden files are cleaned up there.
    bool plansFolder = true;
    Needs needs = Needs::kNothing;
};

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

int RowsDone(const Outcome& run) {
    return Count(run.output, "\"状态\":\"完成\"");
}
int DownloadsDone(const Outcome& run) {
    return Count(run.output, "\"completed\":true");
}
// A single output is reported by its path on a line of its own (a signal may still end the
// program with its own exit code after that).
int OutputsPrinted(const Outcome& run) {
    int n = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        n += line.rfind(run.outputRoot + "/", 0) == 0;
    return n;
}

std::vector<std::string> Batch(const Layout& at, std::vector<std::string> args) {
    args.insert(args.end(), {"--out", at.out, "--json", at.in});
    return args;
}

const Subcommand kSubcommands[] = {
    {"Convert",
     [](const Layout& at) { return Batch(at, {"convert"}); },
     "已转码",
     {"a.mp4", "b.mp4"},
     RowsDone},
    {"EffectChain",
     [](const Layout& at) {
         return Batch(at, {"effects", "--recipe", "1,2"});
     },
     "短视频",
     {"a_ok.mp4", "b_ok.mp4"},
     RowsDone},
    {"Watermark",
     [](const Layout& at) {
         return Batch(at, {"watermark", "--logo", at.aux + "/logo.png", "--preset", "1"});
     },
     "已添加图片",
     {"a_logo.mp4", "b_logo.mp4"},
     RowsDone},
    // The same rows encoded in time slices side by side and joined.
    {"SplitEffectChain",
     [](const Layout& at) {
         return Batch(at, {"effects", "--recipe", "1,2", "--split", "2"});
     },
     "短视频",
     {"a_ok.mp4", "b_ok.mp4"},
     RowsDone},
    {"SplitWatermark",
     [](const Layout& at) {
         return Batch(
             at, {"watermark", "--logo", at.aux + "/logo.png", "--preset", "1", "--split", "2"});
     },
     "已添加图片",
     {"a_logo.mp4", "b_logo.mp4"},
     RowsDone},
    {"Delogo",
     [](const Layout& at) {
         return Batch(at, {"delogo", "--rect", "10:10:20:20"});
     },
     "已去除水印",
     {"a_.mp4", "b_.mp4"},
     RowsDone},
    {"Subtitle",
     [](const Layout& at) {
         return Batch(at, {"subtitle", "--ass", at.aux + "/sub.ass", "--encoder", "x264"});
     },
     "已加文字水印",
     {"a_.mp4", "b_.mp4"},
     RowsDone},
    {"Clip",
     [](const Layout& at) {
         return Batch(at, {"clip", "--from", "0", "--to", "0.8"});
     },
     "已剪辑视频",
     {"a_.mp4", "b_.mp4"},
     RowsDone},
    {"PictureInPicture",
     [](const Layout& at) {
         return Batch(at, {"pip", "--video", at.aux + "/inset.mp4"});
     },
     "已画中画",
     {"a_.mp4", "b_.mp4"},
     RowsDone},
    {"Download",
     [](const Layout& at) -> std::vector<std::string> {
         return {"download", "--save", at.out + "/save", "--json", at.aux + "/list.txt"};
     },
     "save",
     {"a.mp4", "b.mp4"},
     DownloadsDone,
     true,
     false,
     true,
     Needs::kStream},
    {"Record",
     [](const Layout& at) -> std::vector<std::string> {
         return {"record",        "--seconds", "1", "--save",
                 at.out + "/rec", "--name",    "r", "--no-sound"};
     },
     "rec",
     {"r_.mp4"},
     OutputsPrinted,
     false,
     false,
     false,
     Needs::kDisplay},
    {"Snapshot",
     [](const Layout& at) -> std::vector<std::string> {
         return {"snapshot", "--time", "00:00:00.6", at.in + "/a.mp4", at.out + "/shot/a.jpg"};
     },
     "shot",
     {"a.jpg"},
     OutputsPrinted,
     true,
     true,
     false},
    // A conversion handed to the single-node Slurm of the tests: the submission plans the
    // outputs, `vantaro-cli run-row` writes them on the node, and slurm-status waits for the
    // batch (its rows are what the run reports). Every fault has a meaning there: the nodes run
    // the failing or the slowed tool (sbatch passes VANTARO_FFMPEG on), the rows meet the full
    // disk, the signals go to the task's own program on the node (the hidden file's owner) as
    // scancel, a time limit or the OOM killer would send them, and the second program is a
    // second batch submitted into the same output folder.
    {"SlurmBatch",
     [](const Layout& at) {
         return Batch(at, {"convert", "--slurm", "--job-dir", at.jobDir});
     },
     "已转码",
     {"a.mp4", "b.mp4"},
     RowsDone,
     true,
     false,
     false,
     Needs::kSlurm},
};

// Every file and folder of the tree: its content's fingerprint, "folder" for a folder.
std::map<std::string, std::string> Fingerprints(const std::string& root) {
    std::map<std::string, std::string> prints;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        const std::string path = it->path().string().substr(root.size());
        if (it->is_symlink()) {
            prints[path] = "link";
            continue;
        }
        if (it->is_directory()) {
            prints[path] = "folder";
            continue;
        }
        // A FIFO or a socket is never opened: it would wait for a writer.
        if (!it->is_regular_file()) {
            prints[path] = "special";
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        const std::string text = content.str();
        prints[path] =
            std::to_string(text.size()) + ":" + std::to_string(std::hash<std::string>{}(text));
    }
    return prints;
}

std::string Script(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The processes below `parent` (children before grandchildren).
std::vector<pid_t> Descendants(pid_t parent) {
    std::vector<pid_t> found = {parent};
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (pid_t child : test::ChildrenOf(found[i])) found.push_back(child);
    }
    found.erase(found.begin());
    return found;
}

// Why the Slurm cases cannot run here, or nothing when they can.
std::string SlurmMissing() {
    if (!std::getenv("SLURM_CONF")) {
        return "no Slurm on this machine (scripts/with-test-services starts one where slurm-wlm "
               "and munge are installed)";
    }
    const auto info = test::RunProgram({"timeout", "20", "sinfo", "--noheader"});
    if (info.exitCode != 0) return "Slurm does not answer: " + info.output;
    return {};
}

// The owner of a hidden file of the program in `folder`, when one is there.
std::optional<pid_t> HiddenFileOwner(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (auto owner = core::TemporaryOutputOwner(entry.path().filename().string())) {
            return static_cast<pid_t>(*owner);
        }
    }
    return std::nullopt;
}

bool HasHiddenFile(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().front() == '.') return true;
    }
    return false;
}

// One vantaro-cli, its output read as it comes.
struct Program {
    std::unique_ptr<platform::ChildProcess> child;
    std::string output;
    bool ended = false;
    int exitCode = -1;
};

std::unique_ptr<Program> Start(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/env", "VANTARO_FFMPEG=" + tool, test::Cli()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto program = std::make_unique<Program>();
    std::string error;
    program->child = platform::ChildProcess::Spawn(argv, {}, &error);
    EXPECT_TRUE(program->child) << error;
    if (!program->child) program->ended = true;
    return program;
}

// Reads every program's output until all have ended, calling `tick` between reads; a program
// still running after the time limit is ended and the case fails.
void ReadToEnd(const std::vector<Program*>& programs, const std::function<void()>& tick = {},
               std::chrono::seconds within = std::chrono::seconds(90)) {
    const auto limit = Clock::now() + within;
    char buffer[4096];
    for (;;) {
        bool running = false;
        for (Program* program : programs) {
            if (program->ended) continue;
            running = true;
            const long n = program->child->Read(buffer, sizeof buffer, 20);
            if (n > 0) {
                program->output.append(buffer, static_cast<std::size_t>(n));
            } else if (n != platform::ChildProcess::kReadTimedOut) {
                program->exitCode = program->child->Wait();
                program->ended = true;
            }
        }
        if (!running) return;
        if (tick) tick();
        if (Clock::now() > limit) {
            ADD_FAILURE() << "a program did not end in time";
            for (Program* program : programs) program->child->TerminateGroup();
        }
    }
}

// The names the run said its outputs have: the naming rule's, every "改为 NAME" and "保存为：NAME"
// it printed (a Slurm row says it in its reason), and every path it printed on a line of its own.
std::set<std::string> AnnouncedNames(const Subcommand& subcommand, const Outcome& run) {
    std::set<std::string> names(subcommand.named.begin(), subcommand.named.end());
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const std::string mark : {"改为 ", "保存为："}) {
            // On a line of its own, or in rows' reasons in JSON (up to the closing quote).
            for (auto at = line.find(mark); at != std::string::npos; at = line.find(mark, at + 1)) {
                const std::string name = line.substr(at + mark.size());
                names.insert(name.substr(0, name.find('"')));
            }
        }
        if (line.rfind(run.outputRoot + "/", 0) == 0) {
            names.insert(fs::path(line).filename().string());
        }
    }
    return names;
}

class FileSafety : public testing::TestWithParam<std::tuple<std::size_t, Fault>> {
  protected:
    const Subcommand& Command() const { return kSubcommands[std::get<0>(GetParam())]; }
    Fault TheFault() const { return std::get<1>(GetParam()); }

    // The inputs, a file of the user's in every folder, and an earlier result under the first
    // output's name (a run may replace that one, as a rerun always did).
    void MakeTree() {
        at_.root = dir_.Path().string();
        at_.in = at_.root + "/in";
        at_.aux = at_.root + "/aux";
        at_.out = at_.root + "/out";
        fs::create_directories(at_.in);
        fs::create_directories(at_.aux);
        ASSERT_TRUE(test::MakeClip(at_.in + "/a.mp4", 1, 160, 120, true));
        ASSERT_TRUE(test::MakeClip(at_.in + "/b.mkv", 1, 160, 120, true));
        ASSERT_TRUE(test::MakeClip(at_.aux + "/inset.mp4", 1, 64, 48, false));
        ASSERT_EQ(
            test::RunProgram({test::Ffmpeg(), "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                              "color=red:size=20x10", "-frames:v", "1", at_.aux + "/logo.png"})
                .exitCode,
            0);
        std::ofstream(at_.aux + "/sub.ass")
            << "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, "
               "Fontsize, PrimaryColour\nStyle: Default,Arial,20,&H00FFFFFF\n\n[Events]\n"
               "Format: Layer, Start, End, Style, Text\n"
               "Dialogue: 0,0:00:00.00,0:00:01.00,Default,hi\n";
        std::ofstream(at_.in + "/notes.txt") << "the user's notes";
        if (!at_.playlist.empty()) {
            std::ofstream(at_.aux + "/list.txt")
                << "a----" << at_.playlist << "\nb----" << at_.playlist << "\n";
        }
        if (TheFault() == Fault::kDiskFull) {
            disk_ = std::make_unique<test::TmpfsMount>(at_.out, "size=1m");
            if (!disk_->Mounted()) GTEST_SKIP() << "this machine refuses a tmpfs mount";
        }
        const std::string folder = at_.out + "/" + Command().folder;
        fs::create_directories(folder);
        std::ofstream(folder + "/" + Command().named.front()) << "an earlier result";
        std::ofstream(folder + "/user.txt") << "the user's own file";
        std::ofstream(at_.out + "/user.txt") << "the user's own file";
        if (TheFault() == Fault::kDiskFull) FillTheDisk();
    }

    // Written until the volume refuses even one byte more.
    void FillTheDisk() {
        const int fd = ::open((at_.out + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(64 * 1024, 'f');
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        ::close(fd);
    }

    std::string Tool() {
        const std::string ffmpeg = test::Ffmpeg();
        switch (TheFault()) {
            case Fault::kToolFails:
                // Starts as the tool does, writes a little to the program's hidden output
                // (never to a path it was only asked to read), then fails.
                return Script(at_.root + "/failing-tool",
                              "echo 'Press [q] to stop, [?] for help' >&2\n"
                              "for last; do :; done\n"
                              "case \"$(basename -- \"$last\")\" in .*) printf partial > "
                              "\"$last\";; esac\n"
                              "echo 'Conversion failed!' >&2\nexit 1\n");
            case Fault::kTerminate:
            case Fault::kKill:
            case Fault::kSecondProgram:
                if (Command().throttled) {
                    return Script(at_.root + "/slow-tool", "exec \"" + ffmpeg + "\" -re \"$@\"\n");
                }
                return ffmpeg;
            default:
                return ffmpeg;
        }
    }

    // Starts the case's programs, brings on its fault, and reads them to their end.
    Outcome RunCase(const std::string& tool, pid_t* killed) {
        const bool onSlurm = Command().needs == Needs::kSlurm;
        std::vector<std::unique_ptr<Program>> programs;
        const int count = TheFault() == Fault::kSecondProgram ? 2 : 1;
        for (int i = 1; i <= count; ++i) {
            // Each batch has a job folder of its own; everything else they share.
            Layout mine = at_;
            mine.jobDir = (jobs_.Path() / ("job-" + std::to_string(i))).string();
            auto args = Command().args(mine);
            if (onSlurm) {
                jobDirs_.push_back(mine.jobDir);
                // Both batches plan before either writes; the second runs once the first has
                // written (a busy cluster's queue): held until then.
                if (i > 1) args.insert(args.begin() + 1, "--sbatch-arg=--hold");
            }
            programs.push_back(Start(tool, args));
        }
        std::vector<Program*> reading;
        for (auto& program : programs) reading.push_back(program.get());

        const bool signals = TheFault() == Fault::kTerminate || TheFault() == Fault::kKill;
        const std::string folder = at_.out + "/" + Command().folder;
        Program* first = reading.front();
        bool sent = false;
        std::optional<Clock::time_point> toolSeen;
        std::vector<pid_t> tools;
        auto tick = [&] {
            if (!signals || sent || first->ended) return;
            std::optional<pid_t> target;
            if (onSlurm) {
                // The program that writes is the task's, on the node: the hidden name holds its
                // process id.
                target = HiddenFileOwner(folder);
            } else if (Command().cueOnTool) {
                if (!toolSeen && !Descendants(static_cast<pid_t>(first->child->Pid())).empty()) {
                    toolSeen = Clock::now();
                }
                if (toolSeen && Clock::now() - *toolSeen > std::chrono::milliseconds(200)) {
                    target = static_cast<pid_t>(first->child->Pid());
                }
            } else if (HasHiddenFile(folder)) {
                target = static_cast<pid_t>(first->child->Pid());
            }
            if (!target) return;
            tools = Descendants(*target);
            ::kill(*target, TheFault() == Fault::kKill ? SIGKILL : SIGTERM);
            sent = true;
            // A task's leftovers are slurm-status's to remove once Slurm has ended the task, so
            // after the wait none may stay.
            *killed = TheFault() == Fault::kKill && !onSlurm ? *target : 0;
        };
        if (!onSlurm) {
            ReadToEnd(reading, tick);
        } else {
            // The submissions end at once; a batch is over when slurm-status says so.
            ReadToEnd(reading);
            for (std::size_t i = 0; i < jobDirs_.size(); ++i) {
                if (i > 0) Release(programs[i]->output);
                programs.push_back(Start(
                    tool, {"slurm-status", jobDirs_[i], "--wait", "--poll-max", "1", "--json"}));
                first = programs.back().get();
                // As long as the cluster's own tests wait: their batches may hold the node.
                ReadToEnd({first}, tick, std::chrono::seconds(180));
            }
        }
        if (signals && !sent) {
            std::cerr << "the run ended before its fault came; checked as a clean run\n";
        }
        EndSurvivors(tools);

        Outcome run;
        run.outputRoot = at_.out;
        for (auto& program : programs) {
            run.output += program->output;
            run.exitCodes.push_back(program->exitCode);
        }
        return run;
    }

    // Lets Slurm run the held job whose submission said this.
    static void Release(const std::string& submission) {
        const std::string mark = "\"jobId\":\"";
        const auto at = submission.find(mark);
        ASSERT_NE(at, std::string::npos) << submission;
        const auto start = at + mark.size();
        const std::string ids = submission.substr(start, submission.find('"', start) - start);
        const auto release = test::RunProgram({"timeout", "20", "scontrol", "release", ids});
        EXPECT_EQ(release.exitCode, 0) << release.output;
    }

    // Tools that outlived a killed program are ended here, so that nothing goes on writing
    // after the case (ending them with the program is the process layer's concern).
    static void EndSurvivors(const std::vector<pid_t>& tools) {
        const auto limit = Clock::now() + std::chrono::seconds(3);
        for (pid_t tool : tools) {
            while (::kill(tool, 0) == 0 && Clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (::kill(tool, 0) == 0) {
                std::cerr << "tool " << tool << " outlived the program; ended by the test\n";
                ::kill(-tool, SIGKILL);
                ::kill(tool, SIGKILL);
            }
        }
        if (!tools.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // The heart of the harness: what changed in the tree is exactly the reported outputs.
    void ExpectOnlyReportedOutputs(const std::map<std::string, std::string>& before,
                                   const std::map<std::string, std::string>& after,
                                   const Outcome& run, pid_t killed) {
        const std::set<std::string> announced = AnnouncedNames(Command(), run);
        const std::string folder = "/out/" + Command().folder + "/";
        for (const auto& [path, print] : before) {
            EXPECT_TRUE(after.count(path)) << path << " was removed\n" << run.output;
        }
        int outputs = 0;
        for (const auto& [path, print] : after) {
            auto was = before.find(path);
            if (was != before.end() && was->second == print) continue;
            const std::string name = fs::path(path).filename().string();
            if (name.front() == '.') {
                // Only a killed program's own hidden files may stay.
                EXPECT_TRUE(killed != 0 && core::TemporaryOutputOwner(name) == killed)
                    << "hidden file left: " << path << "\n"
                    << run.output;
                continue;
            }
            EXPECT_NE(print, "folder") << path << " was made";
            EXPECT_EQ(path.rfind(folder, 0), 0u) << path << " changed outside the output folder";
            EXPECT_TRUE(announced.count(name)) << path << " is under a name never announced\n"
                                               << run.output;
            ++outputs;
        }
        EXPECT_EQ(outputs, Command().completed(run))
            << "every output added or changed belongs to a row reported done\n"
            << run.output;
    }

    // Whatever a failed case left queued or running on Slurm goes with it.
    void TearDown() override {
        for (const std::string& jobDir : jobDirs_) {
            if (!fs::exists(jobDir + "/slurm-job.json")) continue;
            test::RunProgram({"timeout", "20", test::Cli(), "slurm-cancel", jobDir});
        }
    }

    test::TempDir dir_;
    test::TempDir jobs_;
    std::vector<std::string> jobDirs_;
    Layout at_;
    std::unique_ptr<test::TmpfsMount> disk_;
};

TEST_P(FileSafety, OnlyReportedOutputsChange) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    const Subcommand& command = Command();
    if (!command.args) GTEST_SKIP() << command.name << ": this case is not written yet";
    if (command.needs == Needs::kSlurm) {
        if (auto missing = SlurmMissing(); !missing.empty()) GTEST_SKIP() << missing;
    }
    if (command.needs == Needs::kDisplay) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (run under with-test-services)";
    }
    std::unique_ptr<test::HlsServer> server;
    if (command.needs == Needs::kStream) {
        server = std::make_unique<test::HlsServer>();
        ASSERT_TRUE(server->Ready());
        at_.playlist = server->Address("stream.m3u8");
    }
    MakeTree();
    if (IsSkipped() || HasFatalFailure()) return;

    const std::string tool = Tool();
    const auto before = Fingerprints(at_.root);
    pid_t killed = 0;
    const Outcome run = RunCase(tool, &killed);
    const auto after = Fingerprints(at_.root);
    ExpectOnlyReportedOutputs(before, after, run, killed);

    const int rows = static_cast<int>(command.named.size());
    switch (TheFault()) {
        case Fault::kNone:
            EXPECT_EQ(command.completed(run), rows) << run.output;
            break;
        case Fault::kToolFails:
        case Fault::kDiskFull:
            EXPECT_EQ(command.completed(run), 0) << run.output;
            break;
        default:
            break;
    }

    // The next batch planned in the folder removes what the killed run left there.
    if (killed != 0 && command.plansFolder) {
        const std::string folder = at_.out + "/" + command.folder;
        std::vector<std::string> argv = {test::Cli()};
        const auto args = command.args(at_);
        argv.insert(argv.end(), args.begin(), args.end());
        test::ScopedEnvironment tool("VANTARO_FFMPEG", test::Ffmpeg());
        const auto again = test::RunProgram(argv);
        EXPECT_FALSE(HasHiddenFile(folder)) << again.output;
    }
}

std::string CaseName(const testing::TestParamInfo<FileSafety::ParamType>& info) {
    return std::string(kSubcommands[std::get<0>(info.param)].name) + "_" +
           FaultName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EverySubcommandUnderEveryFault, FileSafety,
                         testing::Combine(testing::Range<std::size_t>(0, std::size(kSubcommands)),
                                          testing::Values(Fault::kNone, Fault::kToolFails,
                                                          Fault::kDiskFull, Fault::kTerminate,
                                                          Fault::kKill, Fault::kSecondProgram)),
                         CaseName);

// The resume column: a batch killed at a moment of its rows (or none), the tree then disturbed as
// a user's machine may disturb it (another program's file, a folder or a FIFO at a planned name,
// a hand-edited or foreign journal), then `vantaro-cli resume`. Whatever the journal says,
// nothing the batch did not create changes; a journal line that asks for anything the planner
// would not give refuses the resume, and then nothing at all changes.
struct ResumeTree {
    std::string root, in, out, folder, journals;
};

struct ResumeCell {
    const char* name;
    // The moment the batch is killed at; "" for a batch that runs to its end (the disturbance
    // comes before it).
    const char* moment;
    // Makes another program's file at row 1's output name while row 1 runs.
    bool foreignDuringRow1;
    // Between the kill and the resume; returns the paths it made (someone else's files).
    std::function<std::vector<std::string>(const ResumeTree&, const std::string& journal)> disturb;
    bool refused;  // the resume must refuse, naming the journal
};

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

void EditJournal(const std::string& journal, const std::function<std::string(std::string)>& edit) {
    const std::string text = test::ReadAll(journal);
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << edit(text);
}

std::string Json(const std::string& text) {
    return "\"" + text + "\"";
}

const ResumeCell kResumeCells[] = {
    {"ForeignFileAtANameNotYetWritten", "row-ended:1", false,
     [](const ResumeTree& at, const std::string&) -> std::vector<std::string> {
         std::ofstream(at.folder + "/b.mp4") << "mine";
         return {at.folder + "/b.mp4"};
     },
     false},
    {"ForeignFileBeforeTheFirstCommit", "rename:1", false,
     [](const ResumeTree& at, const std::string&) -> std::vector<std::string> {
         std::ofstream(at.folder + "/a.mp4") << "mine";
         return {at.folder + "/a.mp4"};
     },
     false},
    {"ForeignFileThatGrewAfterItsNameWasTaken", "row-ended:2", true,
     [](const ResumeTree& at, const std::string&) -> std::vector<std::string> {
         std::ofstream(at.folder + "/a.mp4", std::ios::app) << " and more";
         return {at.folder + "/a.mp4"};
     },
     false},
    {"FolderAtANameNotYetWritten", "tool-output:2", false,
     [](const ResumeTree& at, const std::string&) -> std::vector<std::string> {
         fs::create_directory(at.folder + "/b.mp4");
         std::ofstream(at.folder + "/b.mp4/x") << "keep";
         return {at.folder + "/b.mp4", at.folder + "/b.mp4/x"};
     },
     false},
    {"FifoAtANameNotYetWritten", "tool-output:2", false,
     [](const ResumeTree& at, const std::string&) -> std::vector<std::string> {
         ::mkfifo((at.folder + "/b.mp4").c_str(), 0600);
         return {at.folder + "/b.mp4"};
     },
     false},
    {"FolderAtANameOfANewBatch", "", false,
     [](const ResumeTree& at, const std::string&) -> std::vector<std::string> {
         fs::create_directories(at.folder + "/a.mp4");
         std::ofstream(at.folder + "/a.mp4/x") << "keep";
         ::mkfifo((at.folder + "/b.mp4").c_str(), 0600);
         return {at.folder + "/a.mp4", at.folder + "/a.mp4/x", at.folder + "/b.mp4"};
     },
     false},
    {"JournalOutputIsAnotherRowsInput", "row-ended:1", false,
     [](const ResumeTree& at, const std::string& journal) -> std::vector<std::string> {
         EditJournal(journal, [&](std::string text) {
             return ReplaceFirst(text, Json(at.folder + "/a.mp4"), Json(at.in + "/b.mkv"));
         });
         return {};
     },
     true},
    {"JournalOutputOutsideEveryOutputFolder", "row-ended:1", false,
     [](const ResumeTree& at, const std::string& journal) -> std::vector<std::string> {
         EditJournal(journal, [&](std::string text) {
             return ReplaceFirst(text, Json(at.folder + "/a.mp4"), Json(at.root + "/precious.mp4"));
         });
         return {};
     },
     true},
    {"JournalRowDoneAtEtcHostname", "row-ended:1", false,
     [](const ResumeTree&, const std::string& journal) -> std::vector<std::string> {
         std::ofstream(journal, std::ios::app)
             << R"({"row":{"index":1,"status":"完成","outputs":[{"path":"/etc/hostname","size":)"
             << core::RegularFileSize("/etc/hostname") << "}]}}\n";
         return {};
     },
     true},
    {"JournalRowNumberPastEveryInt", "row-ended:1", false,
     [](const ResumeTree&, const std::string& journal) -> std::vector<std::string> {
         std::ofstream(journal, std::ios::app)
             << R"({"row":{"index":4294967297,"status":"完成","outputs":[]}})"
             << "\n";
         return {};
     },
     true},
    {"JournalOfAnotherUser", "row-ended:1", false,
     [](const ResumeTree&, const std::string& journal) -> std::vector<std::string> {
         // Only the superuser can give a file away; elsewhere the cell checks nothing more.
         if (::geteuid() == 0) {
             EXPECT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
         }
         return {};
     },
     true},
};

class ResumeSafety : public testing::TestWithParam<std::size_t> {};

TEST_P(ResumeSafety, NothingTheBatchDidNotCreateChanges) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    const ResumeCell& cell = kResumeCells[GetParam()];
    if (std::string(cell.name) == "JournalOfAnotherUser" && ::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can give the journal to another user";
    }
    test::TempDir dir;
    ResumeTree at{dir.Path().string(), "", "", "", ""};
    at.in = at.root + "/in";
    at.out = at.root + "/out";
    at.folder = at.out + "/已转码";
    at.journals = at.root + "/state/Vantaro/batches";
    test::ScopedEnvironment state("XDG_STATE_HOME", at.root + "/state");
    fs::create_directories(at.in);
    fs::create_directories(at.folder);
    ASSERT_TRUE(test::MakeClip(at.in + "/a.mp4", 1, 64, 48, false));
    ASSERT_TRUE(test::MakeClip(at.in + "/b.mkv", 1, 64, 48, false));
    std::ofstream(at.in + "/notes.txt") << "the user's notes";
    std::ofstream(at.root + "/precious.mp4") << "the user's precious file";
    const auto untouched = Fingerprints(at.root);
    const std::vector<std::string> batch = {"convert", "--jobs", "1",  "--out",
                                            at.out,    "--json", at.in};

    // Another program that writes row 1's output name while row 1 runs: the tool's first act.
    std::string tool = test::Ffmpeg();
    if (cell.foreignDuringRow1) {
        tool = Script(at.root + "/tool",
                      "for last; do :; done\n"
                      "case \"$(basename -- \"$last\")\" in .a.*)\n"
                      "  d=$(dirname -- \"$last\"); [ -e \"$d/a.mp4\" ] || printf theirs > "
                      "\"$d/a.mp4\";;\nesac\n"
                      "exec \"" +
                          test::Ffmpeg() + "\" \"$@\"\n");
    }
    std::vector<std::string> foreign;
    std::string journal;
    if (*cell.moment) {
        test::ScopedEnvironment pause("VANTARO_TEST_PAUSE", cell.moment);
        auto first = Start(tool, batch);
        ASSERT_TRUE(first->child);
        const auto limit = Clock::now() + std::chrono::minutes(1);
        char buffer[4096];
        while (first->output.find("vantaro-pause: ") == std::string::npos && Clock::now() < limit) {
            const long n = first->child->Read(buffer, sizeof buffer, 1000);
            if (n == platform::ChildProcess::kReadTimedOut) continue;
            if (n <= 0) break;
            first->output.append(buffer, static_cast<std::size_t>(n));
        }
        ASSERT_NE(first->output.find("vantaro-pause: "), std::string::npos)
            << "[" << first->output << "]";
        const auto tools = Descendants(static_cast<pid_t>(first->child->Pid()));
        ::kill(static_cast<pid_t>(first->child->Pid()), SIGKILL);
        first->child->Wait();
        // A tool of the killed program must be gone before the tree is looked at.
        for (pid_t child : tools) {
            for (int i = 0; i < 100 && ::kill(child, 0) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (cell.foreignDuringRow1) foreign.push_back(at.folder + "/a.mp4");
        const auto journals = core::ListJournals(at.journals);
        ASSERT_EQ(journals.size(), 1u);
        journal = journals.front();
    }
    for (auto& path : cell.disturb(at, journal)) foreign.push_back(path);
    const auto beforeResume = Fingerprints(at.root);

    test::ScopedEnvironment ffmpeg("VANTARO_FFMPEG", test::Ffmpeg());
    const auto run = test::RunProgram(
        *cell.moment ? std::vector<std::string>{"timeout", "60", test::Cli(), "resume", "--json"}
                     : [&] {
                           auto argv = batch;
                           argv.insert(argv.begin(), {"timeout", "60", test::Cli()});
                           return argv;
                       }());
    const auto after = Fingerprints(at.root);

    for (const auto& [path, print] : untouched) {
        auto now = after.find(path);
        EXPECT_TRUE(now != after.end() && now->second == print) << path << " changed\n"
                                                                << run.output;
    }
    for (const auto& path : foreign) {
        const std::string key = path.substr(at.root.size());
        auto was = beforeResume.find(key);
        auto now = after.find(key);
        ASSERT_NE(was, beforeResume.end()) << key;
        EXPECT_TRUE(now != after.end() && now->second == was->second)
            << "someone else's " << key << " changed\n"
            << run.output;
    }
    if (cell.refused) {
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // The journal itself (a resume takes it over with a line of its own) aside, nothing at
        // all changed.
        auto outsideTheState = [](std::map<std::string, std::string> prints) {
            std::erase_if(prints,
                          [](const auto& entry) { return entry.first.rfind("/state", 0) == 0; });
            return prints;
        };
        EXPECT_EQ(outsideTheState(after), outsideTheState(beforeResume)) << run.output;
        EXPECT_NE(run.output.find(journal), std::string::npos) << run.output;
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Count(run.output, "\"状态\":\"完成\""), 2) << run.output;
        EXPECT_FALSE(HasHiddenFile(at.folder)) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDisturbanceAfterAKill, ResumeSafety,
                         testing::Range<std::size_t>(0, std::size(kResumeCells)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::string(kResumeCells[info.param].name);
                         });

}  // namespace

}  // namespace vantaro
