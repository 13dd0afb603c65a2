#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/batch_progress.h"
#include "core/batch_runner.h"
#include "core/control_values.h"
#include "core/output_plan.h"
#include "core/processing_list.h"
#include "core/step_verdict.h"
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
    // Takes the program's own lines about a batch (a renamed output, why a row failed). Empty:
    // they go to the console.
    std::function<void(std::string_view)> log;
    // Told of every row step's argument vector as it starts, and of every read of its output,
    // with the row (a terminal's verbose report). Either may be empty.
    std::function<void(int row, const std::vector<std::string>& argv)> stepStarted;
    std::function<void(int row, std::string_view read)> rowOutput;
    // Scrolls the list to a row (its index in the list now) once a step of it has run. May be
    // empty.
    std::function<void(int row)> showRow;
    // Set when the program closes: a step that a worker starts after that ends at once.
    std::atomic<bool> closing{false};
    // Where each row of the batch in progress writes, fixed before it started.
    PlannedOutputs outputs;
    // Where the row a processing worker last took up stood in the list then (zero-based); the
    // frame snapshot reads it.
    std::atomic<int> lastWorkedRow{0};
    // The row the user selected last in the list (-1: none); the window keeps it current. While
    // rows run side by side, the console shows this row's output when it runs, otherwise the
    // output of the row started last.
    std::atomic<int> selectedRow{-1};
    // The batch as a whole: rows done, media seconds, time left.
    BatchTally tally;
    // Runs a row's step in place of its one tool run, when the step can be split into slices
    // encoded side by side (the operations install it; empty: every step runs whole). It feeds
    // `watch` the messages the step is judged by and gives how the run ended; nothing: the step
    // runs whole after all.
    std::function<std::optional<RunResult>(ProcessingContext& context,
                                           const std::vector<std::string>& argv, int row,
                                           StepWatch& watch)>
        slicedRun;
    // Declared last so that it is destroyed first: its threads use everything above.
    BatchRunner batch;
};

// What a step writes and how it is judged.
struct StepOptions {
    // The file the step writes; empty: the command's last argument.
    std::string output;
    // The result should be as long as the input (everything but a cut).
    bool keepsLength = true;
    // Asked once the tool has succeeded, with the file it wrote, before `accept`: a look at what
    // was written (a stream the container could not carry); a false answer fails the row with the
    // reason it filled.
    std::function<bool(const std::string& output, std::string& reason)> inspect;
    // Asked once the step has succeeded, before it is announced (a rename into place); a false
    // answer fails the row with the reason it filled.
    std::function<bool(std::string& reason)> accept;
};

struct StepOutcome {
    RunResult run;
    StepVerdict verdict;
};

// The watch of one step of a row writing `output`: it judges the step from the tool's messages
// and hands each message line to the row's output parser, which fills the row's cells.
StepWatch WatchRowStep(ProcessingContext& context, const std::vector<std::string>& argv, int row,
                       const std::string& output);

// Runs one tool step for a row: shows each chunk on the console and parses it into the row;
// afterwards the step is judged (JudgeStep) and the row's status is final: "完成" (with the
// sound and the balloon) only for a step that succeeded, otherwise its failure status, and the
// reason kept as the row's note and said on the log.
StepOutcome RunRowStep(ProcessingContext& context, const std::vector<std::string>& argv, int row,
                       const StepOptions& options = {});

// The step run under a hidden name beside `finalPath` (the command's last argument is replaced),
// renamed to it only when the step succeeded; otherwise nothing is left at either name.
StepOutcome RunRowStepTo(ProcessingContext& context, const std::vector<std::string>& argv, int row,
                         const std::string& finalPath, bool keepsLength = true);
// The same with the step's options (its output and acceptance are the staged commit's).
StepOutcome RunRowStepTo(ProcessingContext& context, const std::vector<std::string>& argv, int row,
                         const std::string& finalPath, StepOptions options);

class StagedOutput;
// After a row's output was committed: keeps the name it really took as the row's output, and
// when a file that appeared meanwhile took its planned name, says on the log which name the
// output took instead.
void NoteCommitted(ProcessingContext& context, int row, const StagedOutput& committed);

// A row that ends without success for the program's own reason: status, note and log line.
void EndRow(ProcessingContext& context, int row, std::string_view status,
            const std::string& reason);

// A line of the program's own on the log (or the console when there is no log).
void Say(ProcessingContext& context, const std::string& line);

// A caveat of a row that succeeded all the same: kept with the row's warnings (each text once)
// and said on the log.
void WarnRow(ProcessingContext& context, int row, const std::string& warning);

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

// Scrolls the list to the batch's row, wherever it stands now (not at all once it left the
// list).
void ShowRow(ProcessingContext& context, int row);

// The worker's first step on a row: remember it as the last worked row and mark it ready.
void TakeUpRow(ProcessingContext& context, int row);

}  // namespace vantaro::core
