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
// A new batch: its journal is made with the subcommand and its arguments as given. A journal
// that cannot be made is said once; the batch runs without one.
void Begin(const std::string& command, const std::vector<std::string>& args);
// A resume: the batch goes on in this journal (reopened and locked by the caller).
void Resume(std::unique_ptr<core::BatchJournal> journal);
// The processing list of a resumed batch that had been planned; nothing otherwise.
std::optional<std::vector<core::ProcessingTask>> ResumedRows();
// Just before the batch starts, its plan made: writes the plan to the journal, or for a resumed
// batch puts the journal's plan in its place, and gives the worker that journals every row.
core::BatchRunner::Worker Wrap(core::ProcessingContext& context, core::BatchRunner::Worker worker);
// After the batch: a batch whose every row is "完成" removes its journal; any other keeps it
// and says how to go on. Gives the kept journal's path (empty when none is kept).
std::string End(const std::vector<core::ProcessingTask>& rows);
// At the end of the run: a journal this run made that never got its plan (the run was refused
// or went to a cluster) is removed.
void Close();

}  // namespace journal_session

}  // namespace vantaro::cli
