// The front end's cost over the bare tool: the same batch of small remuxes run through
// vantaro-cli and as a plain loop of the same ffmpeg argument vectors, in one run; and the
// front end's own processor time (in-process batch) as a share of the tool's.
//
//   bench_overhead [FFMPEG] [VANTARO_CLI] [COUNT]
#include <cstdlib>
#include <filesystem>

#include "bench_util.h"
#include "core/drop_import.h"
#include "core/processing_context.h"
#include "operations/conversion.h"
#include "platform/run_directory.h"

using namespace vantaro;

int main(int argc, char** argv) {
    const std::string ffmpeg = argc > 1 ? argv[1] : "ffmpeg";
    const std::string cli = argc > 2 ? argv[2] : platform::RunDirectory() + "/vantaro-cli";
    const int count = argc > 3 ? std::atoi(argv[3]) : 40;
    auto scratch = bench::ScratchFolder("overhead");
    auto videos = scratch / "videos";
    if (!bench::MakeClipFolder(ffmpeg, videos, count, "160x120", 2)) return 1;
    auto rows = core::ListVideos(videos.string());

    // The bare tool: the same vectors in a plain loop.
    auto plainRoot = scratch / "plain";
    std::filesystem::create_directories(plainRoot / "已转码");
    double start = bench::Now();
    for (const auto& row : rows) {
        bench::RunQuietly(operations::BuildConversionCommand(
            ffmpeg, row.cells[core::kVideoPath], plainRoot.string(),
            core::FileStem(row.cells[core::kFileName]), ".mkv"));
    }
    const double plainWall = bench::Now() - start;

    // Through the command-line program.
    auto cliRoot = scratch / "cli";
    std::filesystem::create_directories(cliRoot);
    ::setenv("VANTARO_FFMPEG", ffmpeg.c_str(), 1);
    start = bench::Now();
    int code = bench::RunQuietly(
        {cli, "convert", "--format", "mkv", "--out", cliRoot.string(), videos.string()});
    const double cliWall = bench::Now() - start;

    // In this process: the front end's own processor time against its children's.
    platform::SilentSound sound;
    platform::NoBalloons balloons;
    core::ProcessingContext context(sound, balloons);
    auto coreRoot = scratch / "core";
    std::filesystem::create_directories(coreRoot / "已转码");
    context.list.ReplaceAll(rows);
    context.controls.Set(operations::kOutputRootControl, coreRoot.string());
    rusage selfBefore{}, childrenBefore{}, selfAfter{}, childrenAfter{};
    getrusage(RUSAGE_SELF, &selfBefore);
    getrusage(RUSAGE_CHILDREN, &childrenBefore);
    context.batch.Start(operations::ConversionWorker(context, ffmpeg, ".mkv"), 1,
                        context.list.RowCount());
    context.batch.WaitUntilIdle();
    getrusage(RUSAGE_SELF, &selfAfter);
    getrusage(RUSAGE_CHILDREN, &childrenAfter);
    const double frontEndCpu = bench::CpuSeconds(selfAfter) - bench::CpuSeconds(selfBefore);
    const double toolCpu = bench::CpuSeconds(childrenAfter) - bench::CpuSeconds(childrenBefore);

    std::printf("remuxes:                      %d\n", count);
    std::printf("plain loop wall time:         %.3f s\n", plainWall);
    std::printf("vantaro-cli wall time:        %.3f s (exit %d)\n", cliWall, code);
    std::printf("wall-time ratio cli/plain:    %.3f (goal <= 1.02)\n", cliWall / plainWall);
    std::printf("front end cpu (in process):   %.4f s\n", frontEndCpu);
    std::printf("tool cpu (children):          %.3f s\n", toolCpu);
    std::printf("front end share of tool cpu:  %.2f %% (goal <= 1 %%)\n",
                toolCpu > 0 ? 100.0 * frontEndCpu / toolCpu : 0.0);
    std::filesystem::remove_all(scratch);
    return 0;
}
