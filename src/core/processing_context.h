#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "core/batch_progress.h"
#include "core/batch_runner.h"
#include "core/control_values.h"
#include "core/processing_list.h"
#include "core/tool_runner.h"
#include "platform/notifications.h"

namespace vantaro::core {

// Everything a processing operation shares: the list, the control values, the one tool runner
// and the one batch runner, and where completion notices go. One exists for the program's life.
struct ProcessingContext {
    ProcessingContext(platform::SoundPlayer& soundPlayer, platform::BalloonNotifier& notifier)
        : sound(&soundPlayer), balloons(&notifier) {}

    std::string runDirectory;
    // Where result folders go unless the user picks another (the run directory when writable).
    std::string resultFolder;
    ProcessingList list;
    ControlValues controls;
    ToolRunner runner;
    platform::SoundPlayer* sound;
    platform::BalloonNotifier* balloons;
    // The line that ends a completion balloon.
    std::string contactLine = "如有问题请联系开发者。";
    // Shows the latest read of tool output (the console box): the bytes of one read as they
    // came, several lines or part of one. May be empty.
    std::function<void(std::string_view)> console;
    // Scrolls the list to a row once a step of it has run. May be empty.
    std::function<void(int row)> showRow;
    // Set when the program closes: a step that a worker starts after that ends at once.
    std::atomic<bool> closing{false};
    // The zero-based row a processing worker last took up; the frame snapshot reads it.
    std::atomic<int> lastWorkedRow{0};
    // The row the user selected last in the list (-1: none); the window keeps it current. While
    // rows run side by side, the console shows this row's output when it runs, otherwise the
    // output of the row started last.
    std::atomic<int> selectedRow{-1};
    // The batch as a whole: rows done, media seconds, time left.
    BatchTally tally;
    // Declared last so that it is destroyed first: its threads use everything above.
    BatchRunner batch;
};

// Runs one tool step for a row: shows each read on the console, parses each line into the row, and
// afterwards makes sure the row's status tells how the run ended: "已停止" when it was stopped,
// "失败" when the tool could not start or exited with an error that no phrase explained.
RunResult RunRowStep(ProcessingContext& context, const std::vector<std::string>& argv, int row);

// Asked by every tool run of a worker: true once the program closes, so that a run that starts
// after that ends at once.
std::function<bool()> ClosingCheck(ProcessingContext& context);

// Ends a row whose preparing run (a frame-size probe, an encoder check) was stopped: the row
// shows "已停止" and its step is not run, as when the step itself had been stopped.
void EndStoppedRow(ProcessingContext& context, int row);

// What closing the program does to processing: no worker starts another run, every run in
// progress (steps, probes, checks) is ended, and the batch's threads are joined.
void ShutDownProcessing(ProcessingContext& context);

// Whether a chunk of this row's output goes to the console box now.
bool ConsoleFollows(const ProcessingContext& context, int row);

// The worker's first step on a row: remember it as the last worked row and mark it ready.
void TakeUpRow(ProcessingContext& context, int row);

}  // namespace vantaro::core
