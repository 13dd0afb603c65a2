#pragma once

#include <string>
#include <vector>

#include "core/batch_journal.h"
#include "core/output_plan.h"
#include "core/processing_list.h"

namespace vantaro::core {

// What a resume does with one row of a journal.
struct RowResume {
    enum class Action {
        Run,           // it did not end "完成", or its output is gone or changed: it runs again
        Done,          // reported from the journal as it ended
        InputChanged,  // it must run again, but its input is gone or has another size
    };
    Action action = Action::Run;
    std::string reason;  // for InputChanged: what changed
};

// Decides every planned row from the journal's lines and the files as they are now. A row that
// ended "完成" is done while each of its outputs is still the file written (the same file,
// unchanged; for a journal without identities, a file of data of the size written). Empty when
// the journal has no plan.
std::vector<RowResume> DecideResume(const JournalContents& journal,
                                    const FileIdLookup& lookup = LookUpFileId);

// The processing list of a journal's batch: its planned rows, in order and numbered as then.
std::vector<ProcessingTask> JournalListRows(const JournalContents& journal);

// Whether `path` is a name the planner or the commit can give to an output planned as
// `planned`: the same folder, and the same name but for one " (n)" before the extension.
bool NameOfTheSameOutput(const std::string& path, const std::string& planned);

// A journal is outside input: it is only a wish list. `plan` is the planner's plan of the
// journal's rows (made as for a new batch, under the batch's output root). Every output the
// journal names, planned or written, must be a name the planner gives that row's output, and
// every row number must be a row of the plan; otherwise the text of the refusal, naming the
// journal's line, and nothing is changed. Accepted, the plan keeps the planner's names, and what
// each output may replace is only the file the row itself wrote there, exactly as its journal
// line records it; anything else at a planned name keeps it, and the output takes the next free
// " (n)". Then the hidden files the journal's earlier writers left beside the outputs go.
std::string ResumePlan(const JournalContents& journal, const std::string& journalPath,
                       std::vector<RowOutputs>& plan, const FileIdLookup& lookup = LookUpFileId);

// The checks of ResumePlan alone, which look at no file and change nothing: the text of the
// refusal, or empty when a resume with this plan would go on. A list of journals shows a journal
// as resumable only when this passes for the plan its batch would get.
std::string CheckJournalAgainstPlan(const JournalContents& journal, const std::string& journalPath,
                                    const std::vector<RowOutputs>& plan);

// Removes the hidden files that the journal's earlier writers (processes ended by a kill or a
// crash) left beside the outputs of its rows. Only names the staging of those very processes
// gives (".…" with ".part-PID-" in it) are touched. Returns how many went.
int RemoveLeftStagedFiles(const JournalContents& journal);

}  // namespace vantaro::core
