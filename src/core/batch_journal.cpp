#include "core/batch_journal.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/paths.h"
#include "core/processing_list.h"
#include "core/test_pause.h"
#include "platform/durable_file.h"
#include "platform/file_path.h"
#include "platform/file_system.h"
#include "platform/state_folder.h"

// What is synced, and why that is enough (a kill loses nothing the system already holds; a power
// loss loses what is not yet on the disk):
// - The batch line and the plan line are synced, with the folder entry of a new journal, before
//   any row runs: without them a resume knows neither the rows nor their planned names.
// - A row's line is one write as soon as the row ends, so a kill loses at most the line being
//   written, which the reader passes over as torn. The lines are synced in groups (a few dozen
//   lines or a second), so a power loss loses at most the last group; resume runs those rows
//   again, and each writes the same output under the same planned name.
// - The outputs themselves are not synced here (one sync per output would cost more than the
//   rows of a quick batch). Instead resume trusts no "完成" line blindly: an output that is gone
//   or has another size than its line says makes the row run again. The file systems in use
//   (ext4 in ordered mode, XFS, Btrfs, NTFS's logged metadata) never show a file at its full
//   size before its data was written, so an output the power loss cut short shows as shorter or
//   absent, and a rename that did not reach the disk leaves the hidden file, which resume
//   removes.

namespace vantaro::core {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::string Dump(const Json& value) {
    // A name that is not UTF-8 must not stop the batch: its bytes are replaced in the journal.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string Text(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

long long Number(const Json& object, const char* key, long long fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<long long>() : fallback;
}

std::vector<std::string> Texts(const Json& object, const char* key) {
    std::vector<std::string> texts;
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return texts;
    for (const auto& item : *it) texts.push_back(item.is_string() ? item.get<std::string>() : "");
    return texts;
}

unsigned long long Unsigned(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_number_unsigned() ? it->get<unsigned long long>() : 0;
}

// A row number as written: nothing when it is none, or out of the range of rows (recorded as a
// fault of the line, never narrowed: 4294967297 is no row 1).
std::optional<int> RowIndex(const Json& object, int lineNumber, JournalContents& contents) {
    const long long index = Number(object, "index", -1);
    if (index < 0 || index > std::numeric_limits<int>::max()) {
        contents.faults.push_back({lineNumber, std::to_string(index)});
        return std::nullopt;
    }
    return static_cast<int>(index);
}

JournalOutput OutputOf(const Json& output) {
    JournalOutput written{Text(output, "path"), Number(output, "size", -1)};
    written.identified = output.contains("inode");
    written.device = Unsigned(output, "device");
    written.inode = Unsigned(output, "inode");
    written.modified = Number(output, "modified", 0);
    return written;
}

Json OutputJson(const JournalOutput& output) {
    Json written = {{"path", output.path}, {"size", output.size}};
    if (output.identified) {
        written["device"] = output.device;
        written["inode"] = output.inode;
        written["modified"] = output.modified;
    }
    return written;
}

void ReadLine(const Json& line, int lineNumber, JournalContents& contents) {
    if (!line.is_object()) return;
    if (auto batch = line.find("batch"); batch != line.end() && batch->is_object()) {
        contents.hasBatch = true;
        contents.batch.command = Text(*batch, "command");
        contents.batch.arguments = Texts(*batch, "arguments");
        contents.batch.workingDirectory = Text(*batch, "workingDirectory");
        contents.writers.push_back(static_cast<long>(Number(*batch, "pid", 0)));
    } else if (auto writer = line.find("writer"); writer != line.end()) {
        contents.writers.push_back(static_cast<long>(Number(*writer, "pid", 0)));
    } else if (auto plan = line.find("plan"); plan != line.end() && plan->is_object()) {
        contents.planned = true;
        contents.planLine = lineNumber;
        contents.tool = Text(*plan, "tool");
        contents.rows.clear();
        if (auto rows = plan->find("rows"); rows != plan->end() && rows->is_array()) {
            for (const auto& row : *rows) {
                if (!row.is_object()) continue;
                contents.rows.push_back({Text(row, "input"), Text(row, "name"),
                                         Number(row, "size", -1), Texts(row, "outputs")});
            }
        }
    } else if (auto row = line.find("row"); row != line.end() && row->is_object()) {
        JournalRowEnd end;
        const auto index = RowIndex(*row, lineNumber, contents);
        if (!index) return;
        end.row = *index;
        end.line = lineNumber;
        end.status = Text(*row, "status");
        end.reason = Text(*row, "reason");
        end.cells = Texts(*row, "cells");
        if (auto outputs = row->find("outputs"); outputs != row->end() && outputs->is_array()) {
            for (const auto& output : *outputs) {
                if (output.is_object()) end.outputs.push_back(OutputOf(output));
            }
        }
        if (end.status == status::kDone) ++contents.completions[end.row];
        contents.ends[end.row] = std::move(end);
    } else if (auto commit = line.find("commit"); commit != line.end() && commit->is_object()) {
        const auto index = RowIndex(*commit, lineNumber, contents);
        if (!index) return;
        contents.commits.push_back({*index, OutputOf(*commit), lineNumber});
    }
}

std::string Padded(long long value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
}

// The start time (UTC, to the millisecond) and the pid: names sort by age, and no two running
// copies of the program pick one name.
std::string NewJournalName(int attempt) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{floor<milliseconds>(now - day)};
    std::string name =
        Padded(static_cast<int>(date.year()), 4) + Padded(static_cast<unsigned>(date.month()), 2) +
        Padded(static_cast<unsigned>(date.day()), 2) + "-" + Padded(time.hours().count(), 2) +
        Padded(time.minutes().count(), 2) + Padded(time.seconds().count(), 2) + "." +
        Padded(time.subseconds().count(), 3) + "-" + std::to_string(platform::CurrentProcessId());
    if (attempt > 0) name += "-" + std::to_string(attempt + 1);
    return name + ".jsonl";
}

}  // namespace

int JournalContents::RowsDone() const {
    int done = 0;
    for (const auto& [row, end] : ends) {
        if (end.status == status::kDone) ++done;
    }
    return done;
}

std::string BatchLine(const JournalBatch& batch, long pid) {
    return Dump({{"batch",
                  {{"command", batch.command},
                   {"arguments", batch.arguments},
                   {"workingDirectory", batch.workingDirectory},
                   {"pid", pid}}}});
}

std::string WriterLine(long pid) {
    return Dump({{"writer", {{"pid", pid}}}});
}

std::string PlanLine(const std::string& tool, const std::vector<JournalPlannedRow>& rows) {
    Json list = Json::array();
    for (const auto& row : rows) {
        list.push_back({{"input", row.input},
                        {"name", row.name},
                        {"size", row.size},
                        {"outputs", row.outputs}});
    }
    return Dump({{"plan", {{"tool", tool}, {"rows", std::move(list)}}}});
}

std::string RowEndLine(const JournalRowEnd& end) {
    Json outputs = Json::array();
    for (const auto& output : end.outputs) outputs.push_back(OutputJson(output));
    return Dump({{"row",
                  {{"index", end.row},
                   {"status", end.status},
                   {"reason", end.reason},
                   {"cells", end.cells},
                   {"outputs", std::move(outputs)}}}});
}

std::string CommitLine(const JournalCommit& commit) {
    Json line = OutputJson(commit.output);
    line["index"] = commit.row;
    return Dump({{"commit", std::move(line)}});
}

JournalContents ReadJournalText(std::string_view text) {
    JournalContents contents;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;  // torn: its write never finished
        ++lineNumber;
        Json line = Json::parse(text.substr(start, end - start), nullptr, false);
        if (!line.is_discarded()) ReadLine(line, lineNumber, contents);
        start = end + 1;
        contents.wholeBytes = start;
    }
    return contents;
}

std::optional<JournalContents> ReadJournal(const std::string& path, std::string* reason) {
    // Anything in the state folder may have been put there by another program of the user's.
    auto text = platform::ReadOwnRegularFile(path, reason);
    if (!text) return std::nullopt;
    return ReadJournalText(*text);
}

std::string JournalFolder() {
    const std::string state = platform::StateFolder();
    return state.empty() ? state : JoinPath(state, "batches");
}

std::vector<std::string> ListJournals(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(platform::FilePath(folder), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = platform::PathText(it->path().filename());
        if (name.size() <= 6 || !name.ends_with(".jsonl") || name[0] == '.') continue;
        // The entry itself: a link, a FIFO or a folder of that name is no journal of ours.
        std::error_code kind;
        if (!it->is_symlink(kind) && it->is_regular_file(kind)) names.push_back(name);
    }
    // The names begin with the time of their batch's start.
    std::sort(names.rbegin(), names.rend());
    for (auto& name : names) name = JoinPath(folder, name);
    return names;
}

bool JournalBusy(const std::string& path) {
    auto file = platform::AppendOnlyFile::Open(path, false);
    return file && !file->TryLock();
}

void PruneJournals(const std::string& folder, int keep) {
    const auto journals = ListJournals(folder);
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < journals.size(); ++i) {
        if (JournalBusy(journals[i]) || !platform::OwnedByCurrentUser(journals[i])) continue;
        std::error_code error;
        fs::remove(platform::FilePath(journals[i]), error);
    }
}

BatchJournal::BatchJournal(std::string path, std::unique_ptr<platform::AppendOnlyFile> file)
    : path_(std::move(path)), file_(std::move(file)), syncer_([this] { SyncGroups(); }) {}

BatchJournal::~BatchJournal() {
    StopSyncing();
    if (!removed_) file_->Sync();
}

void BatchJournal::SyncGroups() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || unsynced_ > 0; });
        if (stopping_) return;
        // A group: the lines written until it is full or its time is up.
        wake_.wait_for(lock, kSyncGroupTime,
                       [this] { return stopping_ || unsynced_ >= kSyncGroupLines; });
        if (stopping_) return;
        unsynced_ = 0;
        // Rows go on writing meanwhile; their lines join the next group.
        lock.unlock();
        file_->Sync();
        lock.lock();
    }
}

void BatchJournal::StopSyncing() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (syncer_.joinable()) syncer_.join();
}

std::unique_ptr<BatchJournal> BatchJournal::Create(const std::string& folder,
                                                   const JournalBatch& batch, std::string* error) {
    std::error_code made;
    fs::create_directories(platform::FilePath(folder), made);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = JoinPath(folder, NewJournalName(attempt));
        std::string reason;
        auto file = platform::AppendOnlyFile::Open(path, true, &reason);
        if (!file) {
            std::error_code there;
            if (fs::exists(platform::FilePath(path), there)) continue;
            if (error) *error = "无法创建批处理日志：" + path + "（" + reason + "）";
            return nullptr;
        }
        file->TryLock();
        std::unique_ptr<BatchJournal> journal(new BatchJournal(path, std::move(file)));
        if (!journal->file_->Append(BatchLine(batch, platform::CurrentProcessId()))) {
            if (error) *error = "无法写入批处理日志：" + path;
            journal->Remove();
            return nullptr;
        }
        journal->file_->Sync();
        platform::SyncFolderEntries(folder);
        return journal;
    }
    if (error) *error = "无法创建批处理日志：" + folder;
    return nullptr;
}

std::unique_ptr<BatchJournal> BatchJournal::Reopen(const std::string& path, std::string* error,
                                                   bool* busy) {
    if (busy) *busy = false;
    std::string reason;
    auto file = platform::AppendOnlyFile::Open(path, false, &reason);
    if (!file) {
        if (error) *error = "无法打开批处理日志：" + path + "（" + reason + "）";
        return nullptr;
    }
    if (!file->TryLock()) {
        if (busy) *busy = true;
        if (error) *error = "这个批处理正由另一个进程运行：" + path;
        return nullptr;
    }
    // Read only once the lock is held: nobody appends any more.
    auto contents = ReadJournal(path, &reason);
    if (!contents || !contents->hasBatch) {
        if (error) {
            *error = "无法读取批处理日志：" + path;
            if (!contents) *error += "（" + reason + "）";
        }
        return nullptr;
    }
    std::error_code cut;
    if (fs::file_size(platform::FilePath(path), cut) != contents->wholeBytes && !cut) {
        fs::resize_file(platform::FilePath(path), contents->wholeBytes, cut);
    }
    std::unique_ptr<BatchJournal> journal(new BatchJournal(path, std::move(file)));
    journal->earlier_ = std::move(*contents);
    journal->file_->Append(WriterLine(platform::CurrentProcessId()));
    journal->file_->Sync();
    return journal;
}

bool BatchJournal::WriteLine(const std::string& line) {
    if (PauseRequestedFor("journal-write")) {
        // The tests' kill in the middle of a line: the first half is on the disk, the rest never.
        const std::size_t half = line.size() / 2;
        file_->Append(std::string_view(line).substr(0, half));
        PauseNow("journal-write");
        return file_->Append(std::string_view(line).substr(half));
    }
    return file_->Append(line);
}

bool BatchJournal::WritePlan(const std::string& tool, const std::vector<JournalPlannedRow>& rows) {
    std::lock_guard lock(mutex_);
    const bool written = WriteLine(PlanLine(tool, rows));
    file_->Sync();
    return written;
}

void BatchJournal::RowEnded(const JournalRowEnd& end) {
    // Made before the lock: rows side by side wait for each other only for the write.
    const std::string line = RowEndLine(end);
    {
        std::lock_guard lock(mutex_);
        if (removed_) return;
        WriteLine(line);
        ++unsynced_;
    }
    wake_.notify_one();
}

void BatchJournal::Committing(const JournalCommit& commit) {
    const std::string line = CommitLine(commit);
    {
        std::lock_guard lock(mutex_);
        if (removed_) return;
        file_->Append(line);
        ++unsynced_;
    }
    wake_.notify_one();
}

void BatchJournal::Flush() {
    std::lock_guard lock(mutex_);
    if (removed_) return;
    file_->Sync();
    unsynced_ = 0;
}

void BatchJournal::Remove() {
    StopSyncing();
    std::lock_guard lock(mutex_);
    if (removed_) return;
    removed_ = true;
    // Removed while still open and locked, so that no resume can take it up in between (the
    // Windows half opens it with delete sharing for this).
    std::error_code error;
    fs::remove(platform::FilePath(path_), error);
    file_.reset();
}

}  // namespace vantaro::core
