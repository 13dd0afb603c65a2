#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/output_plan.h"

namespace vantaro::core {

// A hidden name beside `finalPath` for writing it: "." + the name's stem + a tag of this machine,
// process and call + ".part" + the real extension, so the tool still picks its container by
// extension and a half-written file never carries a name the user would open. The stem is
// shortened where needed so that the hidden name fits wherever the final name fits.
std::string TemporaryOutputPath(const std::string& finalPath);

// Whether `name` (a file name, no folder) is a hidden name of this program made on this machine,
// and the id of the process that made it.
std::optional<long> TemporaryOutputOwner(const std::string& name);

// Removes the hidden files in `folder` (not below it) that a run of this program on this machine
// left behind when it ended without cleaning up (killed, crashed): those whose process no longer
// runs. Nothing else is touched. Returns how many went.
int RemoveAbandonedTemporaryFiles(const std::string& folder);

// One output on its way to its final name. The tool writes TemporaryPath(); Commit gives it the
// final name; anything not committed is removed when this goes, so a failed, stopped or killed
// step leaves nothing behind.
//
// The commit replaces only the file that stood at the final path when the output was planned
// (`replaceable`, an earlier run's result). A file that appeared there after planning (another
// batch writing into the same folder) is kept, and the output takes the next free " (n)" name.
class StagedOutput {
  public:
    // Planned now: whatever is at `finalPath` at this moment may be replaced.
    explicit StagedOutput(std::string finalPath);
    StagedOutput(std::string finalPath, std::optional<FileId> replaceable);
    ~StagedOutput();
    StagedOutput(StagedOutput&& other) noexcept;
    StagedOutput& operator=(StagedOutput&& other) noexcept;
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // The planned name, or after a commit the name the output really took.
    const std::string& FinalPath() const { return final_; }
    const std::string& PlannedPath() const { return planned_; }
    const std::string& TemporaryPath() const { return temporary_; }
    // The rename; false (and error filled) when it failed, the temporary file then stays
    // staged and is removed with this object.
    bool Commit(std::string* error = nullptr);
    // Told of the file about to take the final name, just before the rename (see
    // PlannedOutputs::CommitWitness).
    void SetWitness(
        std::function<void(const std::string& planned, const FileId& written)> witness) {
        witness_ = std::move(witness);
    }
    void Discard();

  private:
    std::string planned_;
    std::string final_;
    std::string temporary_;
    std::optional<FileId> replaceable_;
    std::function<void(const std::string&, const FileId&)> witness_;
    bool pending_ = true;
};

// A batch row's output on its way: the commit may replace what the batch's plan saw at the path;
// a path the plan did not give the row (no batch, or the list changed) is planned now.
StagedOutput StageRowOutput(const PlannedOutputs& plan, int row, const std::string& finalPath);

// What the log says of an output whose planned name another program took after planning (empty
// when it kept its name).
std::string TakenNameNote(const StagedOutput& committed);

// The argument vector with its last argument, the output of every processing command, replaced
// by `output` (as a path argument of the tool).
std::vector<std::string> WithOutput(std::vector<std::string> argv, const std::string& output);

// Size of a regular file, -1 when there is none at the path.
long long RegularFileSize(const std::string& path);

}  // namespace vantaro::core
