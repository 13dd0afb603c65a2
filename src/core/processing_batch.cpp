#include "core/processing_batch.h"

#include <algorithm>
#include <thread>

#include "core/processing_context.h"
#include "core/processing_output_parser.h"

namespace vantaro::core {

int RowsAtOnce(int jobs) {
    if (jobs == 0) {
        unsigned cores = std::thread::hardware_concurrency();
        return cores == 0 ? 1 : static_cast<int>(cores);
    }
    return jobs < 1 ? 1 : jobs;
}

int DefaultRowsAtOnce(RowWork work, unsigned cores) {
    if (cores == 0) cores = std::thread::hardware_concurrency();
    const int perCore = cores == 0 ? 1 : static_cast<int>(cores);
    return work == RowWork::kRemux ? 2 * perCore : perCore;
}

std::string BatchBalloonText(int rowsDone, int rows, std::string_view contactLine) {
    return std::to_string(rowsDone) + "/" + std::to_string(rows) +
           " 个视频已完成\r\n\r\n感谢使用本软件，" + std::string(contactLine);
}

bool StartProcessingBatch(ProcessingContext& context, BatchRunner::Worker worker, int jobs,
                          std::function<void(const BatchOutcome&)> finished) {
    const int cap = RowsAtOnce(jobs);
    if (context.batch.Running()) return false;
    // The batch works on the rows it starts with, wherever the user moves or drops them
    // meanwhile; its workers address them by their number in the batch.
    // Rows pinned before (a retry of some rows) are the batch's; otherwise every row is.
    unsigned pin = context.list.PinnedBatch();
    if (pin == 0) pin = context.list.PinBatch();
    const int rows = context.list.BatchRowCount();
    context.tally.Begin(rows);
    auto tracked = [&context, worker = std::move(worker)](int rowNumber) {
        const int row = rowNumber - 1;
        context.tally.RowStarted(row);
        struct End {
            ProcessingContext& context;
            int row;
            ~End() {
                // The batch's own row, wherever the list has moved it or whatever replaced it.
                context.tally.RowEnded(row, ClockSeconds(context.list.BatchCell(row, kDuration)),
                                       RowEndOf(context.list.BatchCell(row, kStatus)),
                                       ProgressFraction(context.list.BatchCell(row, kProgress)));
            }
        } end{context, row};
        try {
            worker(rowNumber);
        } catch (...) {
            context.list.SetBatchCell(row, kStatus, std::string(status::kFailed));
            throw;
        }
    };
    auto ended = [&context, rows, cap, pin, finished = std::move(finished)](double) {
        BatchOutcome outcome = context.batch.Outcome();
        for (int row = outcome.started; row < outcome.count && row < rows; ++row) {
            context.list.SetBatchCell(row, kStatus, std::string(kNotStartedStatus));
        }
        context.tally.End(std::min(outcome.count, rows) - std::min(outcome.started, rows));
        if (!outcome.error.empty() && context.console) context.console(outcome.error);
        if (cap > 1) {
            int done = 0;
            for (int row = 0; row < rows; ++row) {
                if (context.list.BatchCell(row, kStatus) == status::kDone) ++done;
            }
            if (done > 0) {
                if (context.controls.Checked("选择框3")) {
                    context.sound->StopSound();
                    context.sound->PlayCompletionSound();
                }
                context.balloons->ShowBalloon(
                    "提示:", BatchBalloonText(done, rows, context.contactLine),
                    platform::BalloonIcon::Information, 10000);
            }
        }
        context.list.UnpinBatch(pin);
        if (finished) finished(outcome);
    };
    if (context.batch.Start(std::move(tracked), cap, rows, std::move(ended))) return true;
    context.list.UnpinBatch(pin);
    return false;
}

}  // namespace vantaro::core
