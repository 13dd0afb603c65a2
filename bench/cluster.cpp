// When the cluster pays: the same batch of 32 short clips run locally one row at a time and as a
// Slurm job array with --max-parallel 8 (submission to the last row's result), for a remux that
// costs the tool almost nothing and for a re-encoding clip that costs it real work; then one long
// 1080p row watermarked through Slurm whole and split into segment tasks, and what a split row's
// tasks cost beyond the tool's work. Needs a Slurm whose nodes share this machine's temporary
// folder: run it under scripts/with-test-services. VANTARO_BENCH_ONLY=split runs the split part
// alone.
//
//   bench_cluster [FFMPEG] [VANTARO_CLI] [COUNT] [SPLIT_SECONDS] [SEGMENTS]
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench_util.h"
#include "platform/run_directory.h"

using namespace vantaro;

namespace {

struct Timing {
    double seconds = 0;
    int exitCode = -1;
};

Timing Timed(const std::vector<std::string>& argv) {
    double start = bench::Now();
    int code = bench::RunQuietly(argv);
    return {bench::Now() - start, code};
}

Timing OnSlurm(const std::string& cli, std::vector<std::string> operation,
               const std::filesystem::path& jobFolder) {
    double start = bench::Now();
    operation.insert(operation.begin(), cli);
    operation.insert(operation.end() - 1,
                     {"--slurm", "--max-parallel", "8", "--job-dir", jobFolder.string()});
    if (bench::RunQuietly(operation) != 0) return {};
    // Polled every second, so the figure is Slurm's cost and not the waiting's back-off.
    int code =
        bench::RunQuietly({cli, "slurm-status", jobFolder.string(), "--wait", "--poll-max", "1"});
    return {bench::Now() - start, code};
}

// The long row through Slurm whole (every CPU of a node for its one task) and split into
// `segments` tasks that share those CPUs, then a split of a one-second clip, whose tools cost next
// to nothing: submission, the segment tasks, the join that waits for them and the status.
void SplitPart(const std::string& ffmpeg, const std::string& cli, int seconds, int segments) {
    const auto scratch = bench::ScratchFolder("cluster-split");
    const std::string clip = (scratch / "long" / "long.mp4").string();
    const std::string tiny = (scratch / "tiny" / "tiny.mp4").string();
    const std::string logo = (scratch / "logo.png").string();
    std::filesystem::create_directories(scratch / "long");
    std::filesystem::create_directories(scratch / "tiny");
    const std::string duration = std::to_string(seconds);
    if (bench::RunQuietly({ffmpeg, "-y", "-f", "lavfi", "-i",
                           "testsrc2=size=1920x1080:rate=25:duration=" + duration, "-f", "lavfi",
                           "-i", "sine=duration=" + duration, "-c:v", "libx264", "-preset",
                           "ultrafast", "-c:a", "aac", "-shortest", clip}) != 0 ||
        bench::RunQuietly({ffmpeg, "-y", "-f", "lavfi", "-i", "testsrc2=size=160x120:duration=1",
                           "-f", "lavfi", "-i", "sine=duration=1", "-shortest", tiny}) != 0 ||
        bench::RunQuietly({ffmpeg, "-y", "-f", "lavfi", "-i", "color=white:size=200x80",
                           "-frames:v", "1", logo}) != 0) {
        std::printf("cannot make the clips\n");
        return;
    }
    const int cpus = std::max(
        segments, std::min(8, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))));
    const int share = std::max(1, cpus / segments);
    std::printf("\none %d s 1920x1080 row, watermark through Slurm; load average before: %s\n",
                seconds, bench::LoadAverage().c_str());
    auto run = [&](const std::string& name, const std::string& input,
                   std::vector<std::string> extra) {
        std::vector<std::string> argv = {"watermark", "--logo", logo, "--out",
                                         (scratch / ("out-" + name)).string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(std::filesystem::path(input).parent_path().string());
        std::filesystem::create_directories(scratch / ("out-" + name));
        return OnSlurm(cli, argv, scratch / ("job-" + name));
    };
    const Timing whole = run("whole", clip, {"--cpus-per-task", std::to_string(cpus)});
    const Timing split =
        run("split", clip,
            {"--split", std::to_string(segments), "--cpus-per-task", std::to_string(share)});
    std::printf("%-34s %9.2fs exit %d\n", ("whole, " + std::to_string(cpus) + " CPUs").c_str(),
                whole.seconds, whole.exitCode);
    std::printf(
        "%-34s %9.2fs exit %d  (split / whole %.2f)\n",
        ("split " + std::to_string(segments) + ", " + std::to_string(share) + " CPUs a segment")
            .c_str(),
        split.seconds, split.exitCode, split.seconds / whole.seconds);
    // The tools of a one-second 160x120 row cost a fraction of a second: the rest is the tasks'.
    const Timing alone = run("tiny-whole", tiny, {});
    const Timing empty = run("tiny", tiny, {"--split", std::to_string(segments)});
    std::printf("%-34s %9.2fs exit %d  (one task)\n", "whole row of 1 s (task overhead)",
                alone.seconds, alone.exitCode);
    std::printf("%-34s %9.2fs exit %d  (%d segment tasks and the sound, then the join)\n",
                "split row of 1 s (task overhead)", empty.seconds, empty.exitCode, segments);
    std::printf("load average after: %s\n", bench::LoadAverage().c_str());
    std::filesystem::remove_all(scratch);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string ffmpeg = argc > 1 ? argv[1] : "ffmpeg";
    const std::string cli = argc > 2 ? argv[2] : platform::RunDirectory() + "/vantaro-cli";
    const int count = argc > 3 ? std::atoi(argv[3]) : 32;
    const int splitSeconds = argc > 4 ? std::max(2, std::atoi(argv[4])) : 24;
    const int segments = argc > 5 ? std::clamp(std::atoi(argv[5]), 2, 64) : 4;
    if (!std::getenv("SLURM_CONF") && bench::RunQuietly({"sinfo"}) != 0) {
        std::fprintf(stderr, "no Slurm answers here; run under scripts/with-test-services\n");
        return 1;
    }
    const char* only = std::getenv("VANTARO_BENCH_ONLY");
    if (only && std::string(only) == "split") {
        SplitPart(ffmpeg, cli, splitSeconds, segments);
        return 0;
    }
    std::printf("load average before: %s\n", bench::LoadAverage().c_str());
    auto scratch = bench::ScratchFolder("cluster");
    auto videos = scratch / "videos";
    if (!bench::MakeClipFolder(ffmpeg, videos, count, "640x360", 4)) return 1;
    std::printf("%d clips of 4 s, 640x360; Slurm with --max-parallel 8\n", count);
    std::printf("%-28s %10s %10s %10s %9s\n", "batch", "local 1x", "slurm 8x", "ratio", "exit");
    struct Batch {
        const char* name;
        std::vector<std::string> operation;
    };
    const Batch batches[] = {
        {"convert (remux)", {"convert", "--format", "mkv"}},
        {"clip 0-4 s (re-encode)", {"clip", "--from", "0", "--to", "4"}},
    };
    int n = 0;
    for (const auto& batch : batches) {
        auto root = [&](const char* kind) {
            return (scratch / (std::string(kind) + std::to_string(n))).string();
        };
        std::vector<std::string> local = {cli};
        local.insert(local.end(), batch.operation.begin(), batch.operation.end());
        local.insert(local.end(), {"--out", root("local"), videos.string()});
        std::filesystem::create_directories(root("local"));
        Timing serial = Timed(local);
        std::vector<std::string> remote = batch.operation;
        remote.insert(remote.end(), {"--out", root("slurm"), videos.string()});
        std::filesystem::create_directories(root("slurm"));
        Timing slurm = OnSlurm(cli, remote, scratch / ("job" + std::to_string(n)));
        std::printf("%-28s %9.2fs %9.2fs %9.2fx %4d/%d\n", batch.name, serial.seconds,
                    slurm.seconds, serial.seconds / slurm.seconds, serial.exitCode, slurm.exitCode);
        // The local parallel rows option, where this build has it (a usage error where not).
        std::vector<std::string> parallel = local;
        parallel.insert(parallel.begin() + 1 + static_cast<long>(batch.operation.size()),
                        {"--jobs", "8"});
        parallel[parallel.size() - 2] = root("jobs");
        std::filesystem::create_directories(root("jobs"));
        Timing jobs = Timed(parallel);
        if (jobs.exitCode == 2) {
            std::printf("%-28s %10s\n", "  local --jobs 8", "n/a");
        } else {
            std::printf("%-28s %9.2fs %10s %9.2fx %4d\n", "  local --jobs 8", jobs.seconds, "",
                        serial.seconds / jobs.seconds, jobs.exitCode);
        }
        ++n;
    }
    // The fixed costs: a remux costs the tool almost nothing, so a one-row batch is what a
    // batch costs (submission, scheduling, the first task's start, the status), and the rows
    // beyond it, eight at a time, what each task adds.
    auto one = scratch / "one";
    std::filesystem::create_directories(one);
    std::filesystem::copy(videos / "clip000.mp4", one / "clip000.mp4");
    std::vector<std::string> remux = {
        "convert", "--format", "mkv", "--out", (scratch / "fixed1").string(), one.string()};
    Timing batchCost = OnSlurm(cli, remux, scratch / "job-fixed1");
    remux = {"convert", "--format", "mkv", "--out", (scratch / "fixedN").string(), videos.string()};
    Timing allRows = OnSlurm(cli, remux, scratch / "job-fixedN");
    const double waves = (count + 7) / 8;
    std::printf("fixed cost per batch (1 remux row):      %6.2f s\n", batchCost.seconds);
    std::printf("added per task (%d rows, 8 at a time):   %6.2f s per task slot\n", count,
                (allRows.seconds - batchCost.seconds) / std::max(1.0, waves - 1));
    std::filesystem::remove_all(scratch);
    SplitPart(ffmpeg, cli, splitSeconds, segments);
    return 0;
}
