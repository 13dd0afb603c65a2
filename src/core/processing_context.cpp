#include "core/processing_context.h"

#include "core/output_chunker.h"
#include "core/processing_output_parser.h"
#include "core/progress_report.h"
#include "core/staged_output.h"
#include "core/test_pause.h"

namespace vantaro::core {

namespace {

// Every argument that names a file (the tool prints them back in its lines).
std::vector<std::string> PathArguments(const std::vector<std::string>& argv) {
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (argv[i].find('/') != std::string::npos) paths.push_back(argv[i]);
    }
    return paths;
}

// The files the tool prints back whole, whatever they hold (line breaks included): its inputs
// and its output.
std::vector<std::string> EchoedPaths(const std::vector<std::string>& argv,
                                     const std::string& output) {
    std::vector<std::string> paths{output};
    for (std::size_t i = 1; i + 1 < argv.size(); ++i) {
        if (argv[i] == "-i") paths.push_back(argv[i + 1]);
    }
    return paths;
}

}  // namespace

void Say(ProcessingContext& context, const std::string& line) {
    std::string text = line;
    if (text.empty() || text.back() != '\n') text += '\n';
    if (context.log) {
        context.log(text);
    } else if (context.console) {
        context.console(text);
    }
}

// "[ID] name：", the start of the program's own line about a row. Built by appending: g++ 12 at
// -O3 warns falsely (-Wrestrict) about a literal + std::string here.
static std::string RowLead(ProcessingContext& context, int row) {
    std::string lead = "[";
    lead += context.list.BatchCell(row, kId);
    lead += "] ";
    lead += context.list.BatchCell(row, kFileName);
    lead += "：";
    return lead;
}

void NoteCommitted(ProcessingContext& context, int row, const StagedOutput& committed) {
    context.list.AddBatchOutput(row, committed.FinalPath());
    if (committed.FinalPath() == committed.PlannedPath()) return;
    Say(context, RowLead(context, row) + TakenNameNote(committed));
}

void WarnRow(ProcessingContext& context, int row, const std::string& warning) {
    if (warning.empty()) return;
    context.list.AddBatchWarning(row, warning);
    Say(context, RowLead(context, row) + warning);
}

void EndRow(ProcessingContext& context, int row, std::string_view status,
            const std::string& reason) {
    context.list.SetBatchCell(row, kStatus, std::string(status));
    context.list.SetBatchNote(row, reason);
    Say(context, RowLead(context, row) + std::string(status) + "：" + reason);
}

StepWatch WatchRowStep(ProcessingContext& context, const std::vector<std::string>& argv, int row,
                       const std::string& output) {
    // The row's cells are read from the tool's messages only, as its verdict is.
    return StepWatch(
        output, PathArguments(argv), EchoedPaths(argv, output),
        [&context, row](std::string_view line) { ApplyChunk(context, row, line, false); });
}

StepOutcome RunRowStep(ProcessingContext& context, const std::vector<std::string>& argv, int row,
                       const StepOptions& options) {
    StepOutcome outcome;
    const std::string output =
        options.output.empty() ? (argv.empty() ? std::string() : argv.back()) : options.output;
    StepWatch watch = WatchRowStep(context, argv, row, output);
    if (context.stepStarted) context.stepStarted(row, argv);
    std::optional<RunResult> sliced;
    if (context.slicedRun) sliced = context.slicedRun(context, argv, row, watch);
    outcome.run =
        sliced ? std::move(*sliced)
               : context.runner.Run(
                     argv,
                     [&](std::string_view chunk) {
                         PauseForTest("tool-output");
                         watch.Feed(chunk);
                     },
                     ClosingCheck(context),
                     [&](std::string_view read) {
                         if (context.console && ConsoleFollows(context, row)) context.console(read);
                         if (context.rowOutput) context.rowOutput(row, read);
                     },
                     row,
                     watch.MaySkipReplacedReports() ? OutputChunker::LineTest(ProgressReportTest())
                                                    : OutputChunker::LineTest());
    watch.Finish();
    if (!outcome.run.started && context.console) context.console(outcome.run.error + "\n");
    outcome.verdict = JudgeStep(watch, outcome.run, RegularFileSize(output),
                                context.list.BatchCell(row, kStatus), options.keepsLength);
    std::string refusal;
    if (outcome.verdict.succeeded && options.inspect && !options.inspect(output, refusal)) {
        outcome.verdict = StepVerdict{false, std::string(status::kFailed), refusal, {}};
    }
    if (outcome.verdict.succeeded && options.accept && !options.accept(refusal)) {
        outcome.verdict = StepVerdict{false, std::string(status::kFailed), refusal, {}};
    }
    if (outcome.verdict.succeeded) {
        AnnounceCompletion(context, row);
        context.list.SetBatchNote(row, outcome.verdict.warning);
        WarnRow(context, row, outcome.verdict.warning);
    } else if (outcome.verdict.status == status::kStopped) {
        // A stop is the user's own doing: the status tells it, and no line on the log repeats it.
        context.list.SetBatchCell(row, kStatus, outcome.verdict.status);
        context.list.SetBatchNote(row, outcome.verdict.reason);
    } else {
        EndRow(context, row, outcome.verdict.status, outcome.verdict.reason);
    }
    ShowRow(context, row);
    return outcome;
}

StepOutcome RunRowStepTo(ProcessingContext& context, const std::vector<std::string>& argv, int row,
                         const std::string& finalPath, bool keepsLength) {
    StepOptions options;
    options.keepsLength = keepsLength;
    return RunRowStepTo(context, argv, row, finalPath, std::move(options));
}

StepOutcome RunRowStepTo(ProcessingContext& context, const std::vector<std::string>& argv, int row,
                         const std::string& finalPath, StepOptions options) {
    StagedOutput staged = StageRowOutput(context.outputs, row, finalPath);
    options.output = staged.TemporaryPath();
    options.accept = [&](std::string& reason) {
        std::string error;
        PauseForTest("rename");
        if (staged.Commit(&error)) {
            NoteCommitted(context, row, staged);
            return true;
        }
        reason = "无法改名为 " + finalPath + "：" + error;
        return false;
    };
    // Whatever did not succeed is removed with `staged`.
    return RunRowStep(context, WithOutput(argv, staged.TemporaryPath()), row, options);
}

std::function<bool()> ClosingCheck(ProcessingContext& context) {
    return [&context] { return context.closing.load(); };
}

void EndStoppedRow(ProcessingContext& context, int row) {
    context.list.SetBatchCell(row, kStatus, std::string(status::kStopped));
    context.list.SetBatchNote(row, "已被停止");
    ShowRow(context, row);
}

void ShutDownProcessing(ProcessingContext& context) {
    context.closing = true;
    context.runner.Terminate();
    // Stops further rows and waits for the threads; the tool runs they waited on are ended.
    context.batch.Shutdown();
}

bool ConsoleFollows(const ProcessingContext& context, int row) {
    const BatchRunner& batch = context.batch;
    // One row at a time, or a run outside the batch: every chunk is shown, as always.
    if (batch.Cap() <= 1 || !batch.InProgress(row + 1)) return true;
    const int selected = context.list.BatchRowOfListIndex(context.selectedRow.load());
    if (selected == row) return true;
    if (selected >= 0 && batch.InProgress(selected + 1)) return false;
    return row + 1 == batch.NewestInProgress();
}

void ShowRow(ProcessingContext& context, int row) {
    const int shown = context.list.ListIndexOfBatchRow(row);
    if (context.showRow && shown >= 0) context.showRow(shown);
}

void TakeUpRow(ProcessingContext& context, int row) {
    // The frame snapshot reads the list, so it keeps where the row stands there.
    const int listed = context.list.ListIndexOfBatchRow(row);
    if (listed >= 0) context.lastWorkedRow = listed;
    context.list.SetBatchNote(row, {});
    context.list.ForgetBatchResults(row);
    context.list.SetBatchCell(row, kStatus, std::string(status::kReady));
}

}  // namespace vantaro::core
