#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantaro::platform {
class AppendOnlyFile;
}

namespace vantaro::core {

// The journal of one processing batch: JSON lines in the user's state folder, so that a batch
// cut short by a kill, a crash or a power loss can be finished by `resume` without redoing or
// losing a row. Its lines, in order:
//   {"batch":…}  the subcommand, its arguments as given, the working folder, the writer's pid
//   {"plan":…}   the tool and every row: its input, name, size and planned outputs
//   {"commit":…} an output of a row about to take its final name: the name and the file (its
//                identity), written before the rename, so that a kill between the rename and
//                the row's end line still leaves the file known as the row's own
//   {"row":…}    one per row as it ends: status, reason, cells, the outputs it committed and
//                each file as written
//   {"writer":…} a later process (a resume) that took the journal over, by pid
// A row may end more than once (it ran again on resume): its last line counts.

struct JournalBatch {
    std::string command;
    std::vector<std::string> arguments;
    std::string workingDirectory;
};

struct JournalPlannedRow {
    std::string input;
    std::string name;
    long long size = -1;
    std::vector<std::string> outputs;
};

// An output a row committed: its final path and the file as it was written, so that a resume
// knows that very file (and nothing else at the name) as the row's own. A journal of an older
// version has no identity (`identified` false): nothing at its names is the row's own then.
struct JournalOutput {
    std::string path;
    long long size = -1;
    bool identified = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long modified = 0;
    bool operator==(const JournalOutput&) const = default;
};

struct JournalRowEnd {
    int row = 0;  // zero-based, as in the plan
    std::string status;
    std::string reason;
    std::vector<std::string> cells;  // the row's cells as the list showed them at its end
    std::vector<JournalOutput> outputs;
    int line = 0;  // the journal's line that said it, counted from 1 (when read back)
};

struct JournalCommit {
    int row = 0;
    JournalOutput output;  // the planned name, and the file about to take it
    int line = 0;          // the journal's line that said it, counted from 1 (when read back)
};

struct JournalContents {
    bool hasBatch = false;
    JournalBatch batch;
    std::vector<long> writers;  // every process that wrote it, first the one that made it
    bool planned = false;
    int planLine = 0;  // the journal's line of the plan, counted from 1
    // Row lines whose row number is out of range: the line, counted from 1, and the number as
    // written. A resume refuses such a journal.
    std::vector<std::pair<int, std::string>> faults;
    std::string tool;
    std::vector<JournalPlannedRow> rows;
    std::map<int, JournalRowEnd> ends;  // the last end of each row
    std::map<int, int> completions;     // how many "完成" lines each row has
    std::vector<JournalCommit> commits;
    std::size_t wholeBytes = 0;  // the length of its whole lines; what follows is torn
    int RowsDone() const;
};

std::string BatchLine(const JournalBatch& batch, long pid);
std::string WriterLine(long pid);
std::string PlanLine(const std::string& tool, const std::vector<JournalPlannedRow>& rows);
std::string RowEndLine(const JournalRowEnd& end);
std::string CommitLine(const JournalCommit& commit);

// Reads the lines of a journal. A last line without its line end (torn by a crash during its
// write) and any line that is not a journal line are passed over.
JournalContents ReadJournalText(std::string_view text);
// Only the user's own file of data is read (a FIFO, a link or another user's file is refused
// with the reason in `reason`), and the read never waits.
std::optional<JournalContents> ReadJournal(const std::string& path, std::string* reason = nullptr);

// Where journals live: the state folder's "batches"; empty when there is no state folder.
std::string JournalFolder();
inline constexpr int kJournalsKept = 20;
// The journals of a folder, newest first: the user's own files of data named "*.jsonl".
std::vector<std::string> ListJournals(const std::string& folder);
// True while a process holds the journal (its batch runs).
bool JournalBusy(const std::string& path);
// Removes the oldest journals beyond `keep`, never one whose batch runs.
void PruneJournals(const std::string& folder, int keep = kJournalsKept);

// The journal a batch writes, locked for its life so that no second process resumes it.
class BatchJournal {
  public:
    // Rows' lines are synced in groups, off the rows' threads: when this many wait, or this long
    // after the first of them was written.
    static constexpr int kSyncGroupLines = 64;
    static constexpr auto kSyncGroupTime = std::chrono::seconds(1);

    // A new journal in `folder` (made when missing), its batch line written and synced.
    static std::unique_ptr<BatchJournal> Create(const std::string& folder,
                                                const JournalBatch& batch, std::string* error);
    // An existing journal taken over: nothing when it cannot be read or another process holds it
    // (`busy` then set). A torn last line is cut off, so that the next line starts whole.
    static std::unique_ptr<BatchJournal> Reopen(const std::string& path, std::string* error,
                                                bool* busy = nullptr);
    ~BatchJournal();
    BatchJournal(const BatchJournal&) = delete;
    BatchJournal& operator=(const BatchJournal&) = delete;

    const std::string& Path() const { return path_; }
    // What the journal held when it was reopened (empty for a new one).
    const JournalContents& Earlier() const { return earlier_; }

    // The plan line, synced before any row runs.
    bool WritePlan(const std::string& tool, const std::vector<JournalPlannedRow>& rows);
    // A row's end line, one write; synced with its group, without waiting for it.
    void RowEnded(const JournalRowEnd& end);
    // An output of a row about to be renamed to its final name: one write, before the rename.
    void Committing(const JournalCommit& commit);
    // Syncs the lines not yet synced.
    void Flush();
    // The batch is over with every row done: the journal goes.
    void Remove();

  private:
    BatchJournal(std::string path, std::unique_ptr<platform::AppendOnlyFile> file);
    bool WriteLine(const std::string& line);
    void SyncGroups();
    void StopSyncing();

    std::string path_;
    std::unique_ptr<platform::AppendOnlyFile> file_;
    JournalContents earlier_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int unsynced_ = 0;
    bool stopping_ = false;
    bool removed_ = false;
    std::thread syncer_;
};

}  // namespace vantaro::core
