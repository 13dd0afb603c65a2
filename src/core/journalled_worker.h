#pragma once

#include <vector>

#include "core/batch_journal.h"
#include "core/batch_runner.h"
#include "core/journal_resume.h"

namespace vantaro::core {

struct ProcessingContext;

// The journal's plan of the batch about to start: every row of the list with its planned outputs.
std::vector<JournalPlannedRow> JournalPlanOf(ProcessingContext& context);

// Checks the planner's plan of a resumed batch (already in `context.outputs`) against its
// journal and lets each output replace only the row's own earlier result (see ResumePlan). The
// text of the refusal when the journal asks for what the planner would not give; then no row
// may run.
std::string UseJournalPlan(ProcessingContext& context, const BatchJournal& journal);

// The worker of a journalled batch: each row that ends is written to the journal with its cells
// and outputs, and every output, before its commit renames it (the witness of
// `context.outputs`, which holds `journal` until the plan is cleared or the witness unset). With
// `resume` (one decision per row), a row done before shows its journal cells without running, and a
// row whose input changed ends failed, saying what changed.
BatchRunner::Worker JournalledWorker(ProcessingContext& context, BatchJournal& journal,
                                     std::vector<RowResume> resume, BatchRunner::Worker worker);

}  // namespace vantaro::core
