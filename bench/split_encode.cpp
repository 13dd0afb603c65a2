// One long video on every core, and a batch of two kinds of rows at the default concurrency.
//
// Part 1 (split): one 1080p clip (120 s by default) through `vantaro-cli watermark`, whole and
// with --split 8, interleaved round by round; wall and processor time (the program and all its
// tools), median of the rounds, and the ratio split / whole.
//
// Part 2 (mixed): 32 remuxes (`convert`) and 8 x264 encodes (`effects --recipe 6`) started
// together as two commands, at their default --jobs and at a fixed --jobs N for both; wall time
// until both end, median of the rounds.
//
// The machine's load average is printed before and after: the figures mean little on a machine
// that other work shares.
//
//   bench_split_encode [FFMPEG] [VANTARO_CLI] [ROUNDS] [SECONDS]
//   VANTARO_BENCH_ONLY=split|mixed picks one part.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

#include "bench_util.h"
#include "platform/run_directory.h"

extern char** environ;

using namespace vantaro;
namespace fs = std::filesystem;

namespace {

pid_t Start(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
    bool ok = true;
};

// Runs the commands at once and waits for all of them.
Timing RunTogether(const std::vector<std::vector<std::string>>& commands) {
    Timing timing;
    const double start = bench::Now();
    std::vector<pid_t> pids;
    for (const auto& command : commands) pids.push_back(Start(command));
    for (pid_t pid : pids) {
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            timing.ok = false;
        }
        timing.cpu += bench::CpuSeconds(usage);
    }
    timing.wall = bench::Now() - start;
    return timing;
}

void SplitPart(const std::string& ffmpeg, const std::string& cli, int rounds, int seconds) {
    const fs::path folder = bench::ScratchFolder("split");
    const std::string clip = (folder / "long.mp4").string();
    const std::string logo = (folder / "logo.png").string();
    const std::string duration = std::to_string(seconds);
    std::printf("making a %d s 1920x1080 clip...\n", seconds);
    if (bench::RunQuietly({ffmpeg, "-y", "-f", "lavfi", "-i",
                           "testsrc2=size=1920x1080:rate=25:duration=" + duration, "-f", "lavfi",
                           "-i", "sine=duration=" + duration, "-c:v", "libx264", "-preset",
                           "ultrafast", "-c:a", "aac", "-shortest", clip}) != 0 ||
        bench::RunQuietly({ffmpeg, "-y", "-f", "lavfi", "-i", "color=white:size=200x80",
                           "-frames:v", "1", logo}) != 0) {
        std::printf("cannot make the clip\n");
        return;
    }
    std::map<std::string, std::vector<double>> walls, cpus;
    bool allOk = true;
    for (int round = 0; round < rounds; ++round) {
        for (const char* variant : {"whole", "split 8"}) {
            const fs::path out = folder / ("out-" + std::to_string(round) + "-" + variant[0]);
            fs::create_directories(out);
            std::vector<std::string> argv = {cli,  "watermark", "--logo",
                                             logo, "--out",     out.string()};
            if (variant[0] == 's') argv.insert(argv.end(), {"--split", "8"});
            argv.push_back(clip);
            Timing t = RunTogether({argv});
            allOk = allOk && t.ok;
            walls[variant].push_back(t.wall);
            cpus[variant].push_back(t.cpu);
            std::printf("  round %d %-8s %7.2f s wall %8.2f s cpu%s\n", round + 1, variant, t.wall,
                        t.cpu, t.ok ? "" : "  (FAILED)");
            fs::remove_all(out);
        }
    }
    const double whole = bench::Median(walls["whole"]);
    const double split = bench::Median(walls["split 8"]);
    std::printf("watermark of one %d s 1080p clip, median of %d round%s:\n", seconds, rounds,
                rounds == 1 ? "" : "s");
    std::printf("  whole   %7.2f s wall %8.2f s cpu\n", whole, bench::Median(cpus["whole"]));
    std::printf("  split 8 %7.2f s wall %8.2f s cpu\n", split, bench::Median(cpus["split 8"]));
    std::printf("  split / whole: %.3f wall, %.3f cpu (goal <= 0.85 wall)%s\n",
                whole > 0 ? split / whole : 0,
                bench::Median(cpus["whole"]) > 0
                    ? bench::Median(cpus["split 8"]) / bench::Median(cpus["whole"])
                    : 0,
                allOk ? "" : "  SOME RUNS FAILED");
    fs::remove_all(folder);
}

void MixedPart(const std::string& ffmpeg, const std::string& cli, int rounds) {
    const fs::path folder = bench::ScratchFolder("mixed");
    if (!bench::MakeClipFolder(ffmpeg, folder / "remux", 32, "640x360", 10) ||
        !bench::MakeClipFolder(ffmpeg, folder / "encode", 8, "640x360", 10)) {
        std::printf("cannot make the clips\n");
        return;
    }
    const std::vector<std::string> variants = {"default", "8", "12", "16", "24"};
    std::map<std::string, std::vector<double>> walls;
    bool allOk = true;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& variant : variants) {
            const fs::path out = folder / "out";
            fs::remove_all(out);
            fs::create_directories(out);
            std::vector<std::string> remux = {cli,   "convert", "--format",
                                              "mkv", "--out",   out.string()};
            std::vector<std::string> encode = {cli, "effects", "--recipe",
                                               "6", "--out",   out.string()};
            if (variant != "default") {
                remux.insert(remux.end(), {"--jobs", variant});
                encode.insert(encode.end(), {"--jobs", variant});
            }
            remux.push_back((folder / "remux").string());
            encode.push_back((folder / "encode").string());
            Timing t = RunTogether({remux, encode});
            allOk = allOk && t.ok;
            walls[variant].push_back(t.wall);
            std::printf("  round %d %-8s %7.2f s\n", round + 1, variant.c_str(), t.wall);
        }
    }
    std::printf(
        "32 remuxes and 8 x264 encodes (10 s 640x360) as two commands at once, median of "
        "%d round%s:\n",
        rounds, rounds == 1 ? "" : "s");
    double best = 0;
    for (const auto& variant : variants) {
        if (variant == "default") continue;
        const double wall = bench::Median(walls[variant]);
        if (best == 0 || wall < best) best = wall;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    for (const auto& variant : variants) {
        const double wall = bench::Median(walls[variant]);
        std::printf("  %-28s %7.2f s  (%.3f of the best fixed)\n",
                    variant == "default" ? ("default (remux " + std::to_string(2 * cores) +
                                            ", encode " + std::to_string(cores) + ")")
                                               .c_str()
                                         : ("--jobs " + variant).c_str(),
                    wall, best > 0 ? wall / best : 0);
    }
    if (!allOk) std::printf("  SOME RUNS FAILED\n");
    fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string ffmpeg = argc > 1 ? argv[1] : "ffmpeg";
    const std::string cli =
        argc > 2 ? argv[2] : (fs::path(platform::RunDirectory()) / "vantaro-cli").string();
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const int seconds = argc > 4 ? std::max(10, std::atoi(argv[4])) : 120;
    const char* only = std::getenv("VANTARO_BENCH_ONLY");
    const std::string part = only ? only : "";
    std::printf("%u cores; load average before: %s\n", std::thread::hardware_concurrency(),
                bench::LoadAverage().c_str());
    if (part.empty() || part == "split") SplitPart(ffmpeg, cli, rounds, seconds);
    if (part.empty() || part == "mixed") MixedPart(ffmpeg, cli, rounds);
    std::printf("load average after: %s\n", bench::LoadAverage().c_str());
    return 0;
}
