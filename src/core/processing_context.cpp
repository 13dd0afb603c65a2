#include "core/processing_context.h"

#include "core/processing_output_parser.h"

namespace vantaro::core {

namespace {

bool IsErrorStatus(std::string_view text) {
    return text == status::kUnauthorized || text == status::kInvalidData ||
           text == status::kNotFound || text == status::kFailed;
}

}  // namespace

RunResult RunRowStep(ProcessingContext& context, const std::vector<std::string>& argv, int row) {
    RunResult result = context.runner.Run(
        argv, [&](std::string_view chunk) { ApplyChunk(context, row, chunk); },
        ClosingCheck(context),
        [&](std::string_view read) {
            if (context.console && ConsoleFollows(context, row)) context.console(read);
        },
        row);
    if (result.terminated) {
        context.list.SetCell(row, kStatus, std::string(status::kStopped));
    } else if (!result.started) {
        context.list.SetCell(row, kStatus, std::string(status::kFailed));
        if (context.console) context.console(result.error);
    } else if (result.exitCode != 0 && !IsErrorStatus(context.list.Cell(row, kStatus))) {
        context.list.SetCell(row, kStatus, std::string(status::kFailed));
    }
    if (context.showRow) context.showRow(row);
    return result;
}

std::function<bool()> ClosingCheck(ProcessingContext& context) {
    return [&context] { return context.closing.load(); };
}

void EndStoppedRow(ProcessingContext& context, int row) {
    context.list.SetCell(row, kStatus, std::string(status::kStopped));
    if (context.showRow) context.showRow(row);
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
    const int selected = context.selectedRow.load();
    if (selected == row) return true;
    if (selected >= 0 && batch.InProgress(selected + 1)) return false;
    return row + 1 == batch.NewestInProgress();
}

void TakeUpRow(ProcessingContext& context, int row) {
    context.lastWorkedRow = row;
    context.list.SetCell(row, kStatus, std::string(status::kReady));
}

}  // namespace vantaro::core
