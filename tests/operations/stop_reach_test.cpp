// The tools a row runs before its step (a frame-size probe, an encoder check) must end with the
// list's stop commands and with the program's close, like the step itself: a probe that hangs
// must never hold a batch, or the program, open.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/list_commands.h"
#include "core/processing_context.h"
#include "operations/conversion.h"
#include "operations/picture_in_picture.h"
#include "operations/picture_watermark.h"
#include "operations/subtitle_burn_in.h"
#include "operations/watermark_removal.h"
#include "test_support.h"

namespace vantaro::operations {

namespace {

using Clock = std::chrono::steady_clock;
using WorkerMaker = core::BatchRunner::Worker (*)(core::ProcessingContext&, std::string);

struct Preparing {
    const char* what;  // the tool run that comes before the row's step
    WorkerMaker worker;
};

struct Stopping {
    const char* how;
    std::function<void(core::ProcessingContext&)> stop;
    bool closes;
};

bool WaitForFile(const std::string& path) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(path)) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST(StopReach, StopAndCloseEndAHangingProbeOrCheckAndTheRowRunsNoStep) {
    const Preparing preparing[] = {
        {"watermark frame-size probe", &WatermarkWorker},
        {"picture-in-picture frame-size probe", &PictureInPictureWorker},
        {"removal encoder check", &RemovalWorker},
        {"subtitle encoder check", &SubtitleWorker},
    };
    const Stopping stopping[] = {
        {"停止选中",
         [](core::ProcessingContext& c) { core::StopSelected(c.runner, c.list, c.batch); }, false},
        {"全部停止", [](core::ProcessingContext& c) { core::StopAll(c.runner, c.batch); }, false},
        {"closing the program", [](core::ProcessingContext& c) { core::ShutDownProcessing(c); },
         true},
    };
    for (const auto& p : preparing) {
        for (const auto& s : stopping) {
            SCOPED_TRACE(std::string(p.what) + " / " + s.how);
            test::TempDir dir;
            const std::string started = dir / "started";
            // Every run of this tool hangs for a minute, the first (the probe or check) included.
            const std::string tool =
                test::FakeToolRunningFirst(dir, "--touch " + started + " --sleep-ms 60000");
            test::NoticeRecorder notices;
            core::ProcessingContext context(notices, notices);
            core::ProcessingTask row;
            row.cells[core::kVideoPath] = dir / "clip.mp4";
            row.cells[core::kFileName] = "clip.mp4";
            context.list.AppendRow(row);
            context.controls.Set(kOutputRootControl, dir.Path().string());
            context.controls.Set(kLogoPathControl, dir / "logo.png");
            context.controls.Set(kInsetPathControl, dir / "inset.mp4");

            const auto begun = Clock::now();
            ASSERT_TRUE(context.batch.Start(p.worker(context, tool), 1, 1));
            ASSERT_TRUE(WaitForFile(started));
            // The tool may still hold the file it has just made; Windows refuses to remove an
            // open file, so try until it has let go.
            std::error_code open;
            while (!std::filesystem::remove(started, open) && open) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            s.stop(context);
            context.batch.WaitUntilIdle();

            EXPECT_LT(Clock::now() - begun, std::chrono::seconds(30));
            EXPECT_EQ(context.list.Cell(0, core::kStatus), core::status::kStopped);
            // The stopped preparation ends the row: its step never started a tool.
            EXPECT_FALSE(std::filesystem::exists(started));
            if (!s.closes) core::ShutDownProcessing(context);
        }
    }
}

TEST(StopReach, StoppingOneOfTwoSideBySideRowsEndsItsProbeAndNotTheOthers) {
    test::TempDir dir;
    // Every probe writes its row's video (its last argument) and then hangs for a minute, so the
    // test sees each row's probe running.
    const std::string tool = test::FakeToolRunningFirst(dir, "--file-from-last 1 --sleep-ms 60000");
    test::NoticeRecorder notices;
    core::ProcessingContext context(notices, notices);
    for (const char* name : {"a.mp4", "b.mp4"}) {
        core::ProcessingTask row;
        row.cells[core::kVideoPath] = dir / name;
        row.cells[core::kFileName] = name;
        context.list.AppendRow(row);
    }
    context.controls.Set(kOutputRootControl, dir.Path().string());
    context.controls.Set(kLogoPathControl, dir / "logo.png");

    ASSERT_TRUE(context.batch.Start(WatermarkWorker(context, tool), 2, 2));
    ASSERT_TRUE(WaitForFile(dir / "a.mp4"));
    ASSERT_TRUE(WaitForFile(dir / "b.mp4"));
    context.list.SetChecked(1, true);
    core::StopSelected(context.runner, context.list, context.batch);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (context.list.Cell(1, core::kStatus) != core::status::kStopped &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(context.list.Cell(1, core::kStatus), core::status::kStopped);
    // The unchecked row's probe runs on.
    EXPECT_TRUE(context.batch.InProgress(1));
    EXPECT_TRUE(context.runner.Running());
    core::ShutDownProcessing(context);
}

}  // namespace vantaro::operations
