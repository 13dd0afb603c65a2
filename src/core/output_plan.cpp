#include "core/output_plan.h"

#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/file_path.h"
#include "platform/file_system.h"

namespace vantaro::core {

namespace {

namespace fs = std::filesystem;

std::string FileName(const std::string& path) {
    return platform::PathText(platform::FilePath(path).filename());
}

// The keys under which a path is known: the file itself when it exists, and its folder's
// identity with its name (or, for a folder not there yet, its normalised text). A batch's
// outputs share a handful of folders, so each folder is looked up once and known by a small
// number: the keys of a long list stay short enough to need no storage of their own.
class PathKeys {
  public:
    explicit PathKeys(const FileIdLookup& lookup) : lookup_(lookup) {}

    // The keys of `path`, and in `found` what stands there: one look at the file for both.
    std::vector<std::string> Of(const std::string& path, std::optional<FileId>* found) {
        std::vector<std::string> keys;
        *found = lookup_(path);
        if (const auto& id = *found) {
            keys.push_back(Key('F', std::to_string(id->device) + ":" + std::to_string(id->inode)));
        }
        std::string normal, parent, name;
        if (!SplitNormal(path, &parent, &name)) {
            const fs::path p = platform::FilePath(path).lexically_normal();
            normal = platform::PathText(p);
            parent = platform::PathText(p.parent_path());
            name = platform::PathText(p.filename());
        }
        if (auto folder = FolderNumber(parent.empty() ? "." : parent)) {
            keys.push_back(Key('D', std::to_string(*folder) + "/" + name));
        } else {
            keys.push_back(Key('T', normal.empty() ? path : normal));
        }
        return keys;
    }

  private:
    // The folder and the name of an absolute path that is already in its normal form (the
    // planner's paths are: joined from an absolute root), by its text alone; false for any
    // other path, which the path type then takes apart.
    static bool SplitNormal(const std::string& path, std::string* parent, std::string* name) {
        if (fs::path::preferred_separator != '/' || path.size() < 2 || path[0] != '/' ||
            path.back() == '/') {
            return false;
        }
        for (std::size_t at = 0; at < path.size(); at = path.find('/', at + 1)) {
            // What follows each slash must be a name: not empty, not "." and not "..".
            const std::size_t next = path.find('/', at + 1);
            const std::string_view part = std::string_view(path).substr(
                at + 1, (next == std::string::npos ? path.size() : next) - at - 1);
            if (part.empty() || part == "." || part == "..") return false;
            if (next == std::string::npos) break;
        }
        const std::size_t slash = path.rfind('/');
        *parent = slash == 0 ? std::string("/") : path.substr(0, slash);
        *name = path.substr(slash + 1);
        return true;
    }

    // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) about a literal + string.
    static std::string Key(char kind, const std::string& text) {
        std::string result(1, kind);
        result += text;
        return result;
    }

    // The same number for every text of one folder; nothing for a folder that is not there.
    std::optional<std::size_t> FolderNumber(const std::string& folder) {
        if (auto known = byText_.find(folder); known != byText_.end()) return known->second;
        std::optional<std::size_t> number;
        if (auto id = lookup_(folder)) {
            number = byId_.emplace(std::make_pair(id->device, id->inode), byId_.size() + 1)
                         .first->second;
        }
        byText_.emplace(folder, number);
        return number;
    }

    const FileIdLookup& lookup_;
    std::map<std::pair<unsigned long long, unsigned long long>, std::size_t> byId_;
    std::unordered_map<std::string, std::optional<std::size_t>> byText_;
};

}  // namespace

std::optional<FileId> LookUpFileId(const std::string& path) {
    auto identity = platform::IdentifyFile(path);
    if (!identity) return std::nullopt;
    return FileId{identity->volume, identity->index, identity->modified, identity->size,
                  identity->regular};
}

std::string NumberedPath(const std::string& path, int number) {
    const auto slash = path.find_last_of('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    return path.substr(0, dot) + " (" + std::to_string(number) + ")" + path.substr(dot);
}

std::string FreeOutputPath(const std::string& wanted, const FileIdLookup& lookup) {
    std::string path = wanted;
    for (int number = 2; lookup(path); ++number) path = NumberedPath(wanted, number);
    return path;
}

std::vector<RowOutputs> PlanOutputs(std::vector<PlanRow> rows,
                                    const std::vector<std::string>& otherInputs,
                                    const FileIdLookup& lookup) {
    // Key -> who holds it: 0 for an input of the batch, else the number of the row whose output
    // it is. Words only for the few notes, not for every key of a long list.
    std::unordered_map<std::string, std::size_t> taken;
    taken.reserve(rows.size() * 3);
    PathKeys keys(lookup);
    // A path's keys and the file at it, from one look.
    struct Seen {
        std::vector<std::string> keys;
        std::optional<FileId> found;
    };
    auto look = [&keys](const std::string& path) {
        Seen seen;
        seen.keys = keys.Of(path, &seen.found);
        return seen;
    };
    auto hold = [&](Seen& seen, std::size_t holder) {
        for (auto& key : seen.keys) taken.emplace(std::move(key), holder);
    };
    auto holderOf = [&](const Seen& seen) -> std::optional<std::size_t> {
        for (const auto& key : seen.keys) {
            auto found = taken.find(key);
            if (found != taken.end()) return found->second;
        }
        return std::nullopt;
    };
    constexpr std::size_t kNotAFile = static_cast<std::size_t>(-1);
    auto words = [](std::size_t holder) {
        if (holder == kNotAFile) return std::string("已有的文件夹或特殊文件");
        return holder == 0 ? std::string("本批次的输入文件")
                           : "第 " + std::to_string(holder) + " 行的输出";
    };
    std::vector<long long> sourceSizes;
    sourceSizes.reserve(rows.size());
    for (const auto& row : rows) {
        Seen seen = look(row.source);
        sourceSizes.push_back(seen.found && seen.found->regular ? seen.found->size : -1);
        hold(seen, 0);
    }
    for (const auto& input : otherInputs) {
        Seen seen = look(input);
        hold(seen, 0);
    }

    std::vector<RowOutputs> plan;
    plan.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        RowOutputs outputs;
        for (const auto& wanted : rows[r].wanted) {
            std::string path = wanted;
            Seen seen = look(path);
            // Only a file of data can be an earlier result: a folder, a FIFO or a socket at the
            // name is someone else's, and keeps it.
            auto heldBy = [&](const Seen& at) -> std::optional<std::size_t> {
                if (auto holder = holderOf(at)) return holder;
                if (at.found && !at.found->regular) return kNotAFile;
                return std::nullopt;
            };
            auto holder = heldBy(seen);
            const std::string firstHolder = holder ? words(*holder) : std::string();
            for (int number = 2; holder; ++number) {
                path = NumberedPath(wanted, number);
                seen = look(path);
                holder = heldBy(seen);
            }
            if (path != wanted) {
                outputs.notes.push_back(FileName(rows[r].source) + " 的输出 " + FileName(wanted) +
                                        " 与" + firstHolder + "同名，改为 " + FileName(path));
            }
            outputs.found.push_back(seen.found);
            hold(seen, r + 1);
            outputs.paths.push_back(std::move(path));
        }
        // Each row's text moves into the plan as it is done: a long batch is not held twice.
        outputs.source = std::move(rows[r].source);
        outputs.sourceSize = sourceSizes[r];
        rows[r].wanted = {};
        plan.push_back(std::move(outputs));
    }
    return plan;
}

void PlannedOutputs::Set(std::vector<RowOutputs> rows) {
    std::lock_guard lock(mutex_);
    rows_ = std::move(rows);
}

void PlannedOutputs::Clear() {
    std::lock_guard lock(mutex_);
    rows_.clear();
    witness_ = nullptr;
}

void PlannedOutputs::SetWitness(CommitWitness witness) {
    std::lock_guard lock(mutex_);
    witness_ = std::move(witness);
}

PlannedOutputs::CommitWitness PlannedOutputs::Witness() const {
    std::lock_guard lock(mutex_);
    return witness_;
}

std::vector<RowOutputs> PlannedOutputs::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(rows_, {});
}

std::optional<std::string> PlannedOutputs::For(int row, const std::string& source,
                                               std::size_t output) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::nullopt;
    const auto& planned = rows_[static_cast<std::size_t>(row)];
    if (planned.source != source || output >= planned.paths.size()) return std::nullopt;
    return planned.paths[output];
}

std::optional<long long> PlannedOutputs::SourceSize(int row, const std::string& source) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::nullopt;
    const auto& planned = rows_[static_cast<std::size_t>(row)];
    if (planned.source != source) return std::nullopt;
    return planned.sourceSize;
}

bool PlannedOutputs::Planned(int row, const std::string& path, std::optional<FileId>* found) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return false;
    const auto& planned = rows_[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < planned.paths.size() && i < planned.found.size(); ++i) {
        if (planned.paths[i] == path) {
            *found = planned.found[i];
            return true;
        }
    }
    return false;
}

}  // namespace vantaro::core
