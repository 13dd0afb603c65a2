#pragma once

#include <string>
#include <vector>

namespace vantaro::core {

// A hidden name beside `finalPath` for writing it: "." + the name's stem + a tag unique to this
// process and call + the real extension, so the tool still picks its container by extension
// and a half-written file never carries a name the user would open.
std::string TemporaryOutputPath(const std::string& finalPath);

// One output on its way to its final name. The tool writes TemporaryPath(); Commit renames it to
// the final name (replacing a file left there by an earlier run); anything not committed is
// removed when this goes, so a failed, stopped or killed step leaves nothing behind.
class StagedOutput {
  public:
    explicit StagedOutput(std::string finalPath);
    ~StagedOutput();
    StagedOutput(StagedOutput&& other) noexcept;
    StagedOutput& operator=(StagedOutput&& other) noexcept;
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    const std::string& FinalPath() const { return final_; }
    const std::string& TemporaryPath() const { return temporary_; }
    // The rename; false (and error filled) when it failed, the temporary file then stays
    // staged and is removed with this object.
    bool Commit(std::string* error = nullptr);
    void Discard();

  private:
    std::string final_;
    std::string temporary_;
    bool pending_ = true;
};

// The argument vector with its last argument, the output of every processing command, replaced
// by `output` (as a path argument of the tool).
std::vector<std::string> WithOutput(std::vector<std::string> argv, const std::string& output);

// Size of a regular file, -1 when there is none at the path.
long long RegularFileSize(const std::string& path);

}  // namespace vantaro::core
