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
    // The names the row's commits really gave (after any " (n)"), each with the file as it was
    // written: what a resume may take for the row's own, and nothing else.
    for (const auto& path : task.outputs) {
        JournalOutput output{path, -1};
        if (const auto id = LookUpFileId(path); id && id->regular) {
            output.size = id->size;
            output.identified = true;
            output.device = id->device;
            output.inode = id->inode;
            output.modified = id->modified;
        }
        end.outputs.push_back(std::move(output));
    }
    return end;
}

void ShowJournalRow(ProcessingContext& context, int row, const JournalRowEnd& end) {
    for (int column = 0; column < kColumnCount; ++column) {
        if (column == kId || static_cast<std::size_t>(column) >= end.cells.size()) continue;
        context.list.SetBatchCell(row, column, end.cells[static_cast<std::size_t>(column)]);
    }
    context.list.SetBatchNote(row, end.reason);
    for (const auto& output : end.outputs) context.list.AddBatchOutput(row, output.path);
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

std::string UseJournalPlan(ProcessingContext& context, const BatchJournal& journal) {
    auto plan = context.outputs.Take();
    std::string refusal = ResumePlan(journal.Earlier(), journal.Path(), plan);
    context.outputs.Set(std::move(plan));
    return refusal;
}

BatchRunner::Worker JournalledWorker(ProcessingContext& context, BatchJournal& journal,
                                     std::vector<RowResume> resume, BatchRunner::Worker worker) {
    // Every commit of the batch is written down before its rename.
    context.outputs.SetWitness([&journal](int row, const std::string& planned,
                                          const FileId& written) {
        journal.Committing(
            {row, {planned, written.size, true, written.device, written.inode, written.modified}});
    });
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
