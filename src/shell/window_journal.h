#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "core/batch_journal.h"
#include "core/batch_runner.h"

namespace vantaro::core {
struct ProcessingContext;
}
namespace vantaro::operations {
struct BatchOutputs;
}

namespace vantaro::shell {

// The journal of the window's processing batches, kept only while "记住设置" is on (otherwise
// the program keeps nothing between runs). It is the command line's journal, written by the same
// core code, so that `vantaro-cli resume` finishes a window batch as well as the window's own
// offer at its next start does. The window runs one processing batch at a time, so the journal
// of the batch about to start is the window's; the batch's end runs on its own thread with what
// it was given.
namespace window_journal {

// Called when a batch's outputs are planned (the start checks passed): its output folder tells
// the operation about to start.
void NoteOutputs(const operations::BatchOutputs& outputs);

// The next batch the window starts goes on in this journal (taken over and locked by the
// caller), with its rows and planned names, instead of beginning a new one.
void ResumeNext(std::unique_ptr<core::BatchJournal> journal);
// Lets go of a journal given to ResumeNext that no batch took up (its start was refused).
void DropResume();

// A batch about to start, journalled: the worker that writes each row's end, and what runs when
// the batch has ended (keeps or removes the journal) or did not start at all. A resumed journal
// that asks for what the planner would not give is refused: no worker, and `refusal` says why.
struct JournalledBatch {
    core::BatchRunner::Worker worker;
    std::function<void()> ended;
    std::function<void()> notStarted;
    std::string refusal;
};
// Wraps the worker of the batch about to start when "记住设置" is on and the batch is one the
// command line can resume; otherwise the worker is left as it is.
JournalledBatch Wrap(core::ProcessingContext& context, core::BatchRunner::Worker worker);

// The journals the window wrote, newest first (kept in the user's config folder with the other
// remembered things), and changes to that list.
QStringList WindowJournals();
void Forget(const QString& journal);
// Forgets them all: "记住设置" was unchecked.
void ForgetAll();

}  // namespace window_journal

}  // namespace vantaro::shell
