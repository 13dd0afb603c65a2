#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantaro::core {

// A file's identity on this machine: two paths name one file exactly when device and inode
// match, whatever their texts (links, "..", a folder reached twice). With the time of its last
// change and its size, two looks that match saw one file in one state: a file written over since,
// or removed and made anew under a recycled inode, does not match.
struct FileId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long modified = 0;
    long long size = 0;
    bool regular = false;  // a file of data, not a folder or a device
    bool operator==(const FileId&) const = default;
};
using FileIdLookup = std::function<std::optional<FileId>(const std::string& path)>;
// stat(2): nothing when the path names nothing.
std::optional<FileId> LookUpFileId(const std::string& path);

// One row of a batch as the planner sees it: its source and the outputs the operation's naming
// rule gives it (one for every operation today).
struct PlanRow {
    std::string source;
    std::vector<std::string> wanted;
};

// Where one row writes: `paths` in the order of `wanted`, each either the wanted path or one
// numbered " (2)", " (3)"… before its extension; `notes` says why for every renamed one;
// `found` holds, for each path, the file that stood there when it was planned (the only file its
// commit may replace); `sourceSize` the source's size as the planner saw it (as RegularFileSize
// gives it: -1 for no file of data), so that nobody looks at the source again for it; nothing
// where the plan did not look (a resumed batch's).
struct RowOutputs {
    std::string source;
    std::vector<std::string> paths;
    std::vector<std::string> notes;
    std::vector<std::optional<FileId>> found;
    std::optional<long long> sourceSize;
};

// The outputs of every row of a batch, fixed before it starts. A wanted path is taken, and
// numbered, when it is any input of the batch (the rows' sources and `otherInputs`, compared by
// device and inode) or another row's output (compared by the folder's identity and the name);
// earlier rows keep their names. Anything at a wanted path that is not a file of data (a folder,
// a FIFO, a socket) keeps its name too. A file of data at a wanted path that is no input (left by
// an earlier run) is replaced as usual. Pure apart from `lookup`.
std::vector<RowOutputs> PlanOutputs(std::vector<PlanRow> rows,
                                    const std::vector<std::string>& otherInputs,
                                    const FileIdLookup& lookup = LookUpFileId);

// For an output that may replace nothing at all (a new recording): `wanted` when nothing stands
// there, otherwise the first numbered " (2)", " (3)"… path that is free.
std::string FreeOutputPath(const std::string& wanted, const FileIdLookup& lookup = LookUpFileId);

// "dir/x.mp4" numbered 2 is "dir/x (2).mp4"; a name without extension gets the number at its end.
std::string NumberedPath(const std::string& path, int number);

// The plan of the batch in progress, shared with its workers (one batch at a time). A worker
// asks for its row and gets nothing when the row is not the one planned (the list changed).
class PlannedOutputs {
  public:
    // Told of every planned output just before its commit renames it: the row, the planned path
    // and the file about to take the name (a journal records it, so that the file is known as
    // the row's own whatever happens next).
    using CommitWitness =
        std::function<void(int row, const std::string& planned, const FileId& written)>;

    void Set(std::vector<RowOutputs> rows);
    // Forgets the plan and the witness.
    void Clear();
    void SetWitness(CommitWitness witness);
    CommitWitness Witness() const;
    // The plan, handed over (a resume checks it and sets it again); empty afterwards.
    std::vector<RowOutputs> Take();
    std::optional<std::string> For(int row, const std::string& source,
                                   std::size_t output = 0) const;
    // Whether `path` is an output the plan gave the row, and then in `found` the file that stood
    // there when it was planned (nothing when there was none).
    bool Planned(int row, const std::string& path, std::optional<FileId>* found) const;
    // The row's sourceSize; nothing when the row is not the one planned.
    std::optional<long long> SourceSize(int row, const std::string& source) const;

  private:
    mutable std::mutex mutex_;
    std::vector<RowOutputs> rows_;
    CommitWitness witness_;
};

}  // namespace vantaro::core
