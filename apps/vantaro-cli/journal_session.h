#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch_journal.h"
#include "core/batch_runner.h"
#include "core/processing_context.h"

namespace vantaro::cli {

// The journal of this run's processing batch. One run of the program runs at most one batch, so
// the session is the process's: the subcommand's own code only asks it for the resumed rows
// and hands it the worker.
namespace journal_session {

// Whether the subcommand runs a processing batch, which a journal records.
bool Journalled(std::string_view command);
// A new batch: its journal will be made with the subcommand and its arguments as given, once the
// batch is planned (Wrap).
void Begin(const std::string& command, const std::vector<std::string>& args);
// A resume: the batch goes on in this journal (reopened and locked by the caller).
void Resume(std::unique_ptr<core::BatchJournal> journal);
// The path of the journal a resumed batch goes on with; empty for a new batch.
std::string ResumedJournalPath();
// The processing list of a resumed batch that had been planned; nothing otherwise.
std::optional<std::vector<core::ProcessingTask>> ResumedRows();
// Just before the batch starts, its plan made: makes the journal and writes the plan to it (a
// journal that cannot be made is said once; the batch runs without one), or for a resumed batch
// checks the journal against the plan, and gives the worker that journals every row. An empty
// worker when the resumed journal was refused (said already): no row may run.
core::BatchRunner::Worker Wrap(core::ProcessingContext& context, core::BatchRunner::Worker worker);
// After the batch: a batch whose every row is "完成" removes its journal; any other keeps it
// and says how to go on. Gives the kept journal's path (empty when none is kept).
std::string End(const std::vector<core::ProcessingTask>& rows);
// At the end of the run: lets go of the journal (a run refused before its plan, or sent to a
// cluster, never made one).
void Close();

}  // namespace journal_session

}  // namespace vantaro::cli
