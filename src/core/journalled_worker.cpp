#include "core/journalled_worker.h"

#include <memory>

#include "core/processing_context.h"
#include "core/staged_output.h"
#include "core/test_pause.h"

namespace vantaro::core {

namespace {

std::vector<std::string> PlannedPaths(ProcessingContext& context, int row,
                                      const std::string& source) {
    std::vector<std::string> paths;
    for (std::size_t output = 0;; ++output) {
        auto path = context.outputs.For(row, source, output);
        if (!path) return paths;
        paths.push_back(std::move(*path));
    }
}

JournalRowEnd EndOf(ProcessingContext& context, int row) {
    // The batch's own row, wherever the list has moved it meanwhile.
    const ProcessingTask task = context.list.BatchRowAt(row);
    JournalRowEnd end;
    end.row = row;
    end.status = task.cells[kStatus];
    end.reason = task.note;
    end.cells.assign(task.cells.begin(), task.cells.end());
    for (auto& path : PlannedPaths(context, row, task.cells[kVideoPath])) {
        const long long size = RegularFileSize(path);
        end.outputs.push_back({std::move(path), size});
    }
    return end;
}

void ShowJournalRow(ProcessingContext& context, int row, const JournalRowEnd& end) {
    for (int column = 0; column < kColumnCount; ++column) {
        if (column == kId || static_cast<std::size_t>(column) >= end.cells.size()) continue;
        context.list.SetBatchCell(row, column, end.cells[static_cast<std::size_t>(column)]);
    }
    context.list.SetBatchNote(row, end.reason);
}

}  // namespace

std::vector<JournalPlannedRow> JournalPlanOf(ProcessingContext& context) {
    const int rows = context.list.BatchRowCount();
    std::vector<JournalPlannedRow> plan(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        auto& planned = plan[static_cast<std::size_t>(r)];
        planned.input = context.list.BatchCell(r, kVideoPath);
        planned.name = context.list.BatchCell(r, kFileName);
        // The size the planner saw a moment ago; a second look only where it did not look.
        const auto size = context.outputs.SourceSize(r, planned.input);
        planned.size = size ? *size : RegularFileSize(planned.input);
        planned.outputs = PlannedPaths(context, r, planned.input);
    }
    return plan;
}

void UseJournalPlan(ProcessingContext& context, const JournalContents& journal) {
    std::vector<RowOutputs> plan;
    plan.reserve(journal.rows.size());
    for (const auto& row : journal.rows) {
        // What stands at each planned path now is what this run may replace: an earlier
        // result of the batch, or what the first run would have replaced.
        RowOutputs outputs{row.input, row.outputs, {}, {}, {}};
        for (const auto& path : row.outputs) outputs.found.push_back(LookUpFileId(path));
        plan.push_back(std::move(outputs));
    }
    context.outputs.Set(std::move(plan));
}

BatchRunner::Worker JournalledWorker(ProcessingContext& context, BatchJournal& journal,
                                     std::vector<RowResume> resume, BatchRunner::Worker worker) {
    auto decisions = std::make_shared<const std::vector<RowResume>>(std::move(resume));
    return [&context, &journal, decisions, worker = std::move(worker)](int rowNumber) {
        const int row = rowNumber - 1;
        const auto index = static_cast<std::size_t>(row);
        if (index < decisions->size()) {
            const RowResume& decision = (*decisions)[index];
            if (decision.action == RowResume::Action::Done) {
                auto ended = journal.Earlier().ends.find(row);
                if (ended != journal.Earlier().ends.end())
                    ShowJournalRow(context, row, ended->second);
                return;
            }
            if (decision.action == RowResume::Action::InputChanged) {
                EndRow(context, row, status::kFailed, decision.reason);
                journal.RowEnded(EndOf(context, row));
                return;
            }
        }
        // Written however the worker ends; a row whose worker threw has been marked failed.
        struct Line {
            ProcessingContext& context;
            BatchJournal& journal;
            int row;
            ~Line() {
                PauseForTest("row-ended");
                journal.RowEnded(EndOf(context, row));
            }
        } line{context, journal, row};
        worker(rowNumber);
    };
}

}  // namespace vantaro::core
