#include "core/staged_output.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "core/paths.h"
#include "platform/file_path.h"
#include "platform/file_system.h"
#include "platform/host_name.h"

namespace vantaro::core {

namespace {

namespace fs = std::filesystem;

// The longest file name the common file systems take, in bytes of UTF-8 (ext4, XFS, Btrfs; NTFS
// counts UTF-16 units, never more than the bytes).
constexpr std::size_t kNameLimit = 255;
constexpr std::string_view kMark = ".vantaro-";
constexpr std::string_view kPart = ".part";
// How far the next free name is looked for before the commit gives up.
constexpr int kMaxNumber = 10000;

// The machine in a hidden name: a folder shared by several machines (a cluster's network file
// system) holds hidden files whose process ids mean nothing here.
const std::string& HostTag() {
    static const std::string tag = [] {
        std::uint32_t hash = 2166136261u;  // FNV-1a: short, stable across runs and systems
        for (unsigned char c : platform::HostName()) hash = (hash ^ c) * 16777619u;
        char text[9];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
        return std::string(text);
    }();
    return tag;
}

// The first `bytes` bytes of `text`, cut before a character rather than through one.
std::string Utf8Prefix(const std::string& text, std::size_t bytes) {
    if (bytes >= text.size()) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string TemporaryOutputPath(const std::string& finalPath) {
    static std::atomic<unsigned> counter{0};
    const std::string name = platform::PathText(platform::FilePath(finalPath).filename());
    const auto dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot != 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    std::string tag(kMark);
    tag += HostTag() + "-" + std::to_string(platform::CurrentProcessId()) + "-" +
           std::to_string(counter.fetch_add(1) + 1);
    tag += kPart;
    // The hidden part is what gives way: the final name is the user's, and must fit as it is.
    const std::size_t fixed = 1 + tag.size() + extension.size();
    const std::size_t room = fixed < kNameLimit ? kNameLimit - fixed : 0;
    std::string hidden = ".";
    hidden += Utf8Prefix(stem, room);
    hidden += tag;
    hidden += extension;
    return SiblingPath(finalPath, hidden);
}

std::optional<long> TemporaryOutputOwner(const std::string& name) {
    if (name.empty() || name.front() != '.') return std::nullopt;
    const std::string mark = std::string(kMark) + HostTag() + "-";
    const auto at = name.rfind(mark);
    if (at == std::string::npos || at == 0) return std::nullopt;
    const auto part = name.find(kPart, at + mark.size());
    if (part == std::string::npos) return std::nullopt;
    const std::string_view numbers =
        std::string_view(name).substr(at + mark.size(), part - at - mark.size());  // "PID-N"
    const auto dash = numbers.find('-');
    if (dash == std::string_view::npos || !AllDigits(numbers.substr(0, dash)) ||
        !AllDigits(numbers.substr(dash + 1)) || dash > 9) {
        return std::nullopt;
    }
    // After ".part" only the extension: nothing, or one dot and no other.
    const std::string_view rest = std::string_view(name).substr(part + kPart.size());
    if (!rest.empty() && (rest.front() != '.' || rest.find('.', 1) != std::string_view::npos)) {
        return std::nullopt;
    }
    return std::stol(std::string(numbers.substr(0, dash)));
}

int RemoveAbandonedTemporaryFiles(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(platform::FilePath(folder), error), end; !error && it != end;
         it.increment(error)) {
        const auto owner = TemporaryOutputOwner(platform::PathText(it->path().filename()));
        if (!owner || *owner == platform::CurrentProcessId() || platform::ProcessRuns(*owner)) {
            continue;
        }
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

StagedOutput::StagedOutput(std::string finalPath)
    : StagedOutput(finalPath, LookUpFileId(finalPath)) {}

StagedOutput::StagedOutput(std::string finalPath, std::optional<FileId> replaceable)
    : planned_(finalPath),
      final_(std::move(finalPath)),
      temporary_(TemporaryOutputPath(final_)),
      // Only a file of data can be an earlier result; anything else keeps its name.
      replaceable_(replaceable && replaceable->regular ? replaceable : std::nullopt) {}

StagedOutput::~StagedOutput() {
    Discard();
}

StagedOutput::StagedOutput(StagedOutput&& other) noexcept
    : planned_(std::move(other.planned_)),
      final_(std::move(other.final_)),
      temporary_(std::move(other.temporary_)),
      replaceable_(other.replaceable_),
      witness_(std::move(other.witness_)),
      pending_(other.pending_) {
    other.pending_ = false;
}

StagedOutput& StagedOutput::operator=(StagedOutput&& other) noexcept {
    if (this != &other) {
        Discard();
        planned_ = std::move(other.planned_);
        final_ = std::move(other.final_);
        temporary_ = std::move(other.temporary_);
        replaceable_ = other.replaceable_;
        witness_ = std::move(other.witness_);
        pending_ = other.pending_;
        other.pending_ = false;
    }
    return *this;
}

bool StagedOutput::Commit(std::string* error) {
    if (!pending_) return false;
    auto committedAs = [this](const std::string& path) {
        final_ = path;
        pending_ = false;
        return true;
    };
    // The file keeps its identity through the rename (the same file, the same time and size).
    if (witness_) {
        if (const auto written = LookUpFileId(temporary_)) witness_(planned_, *written);
    }
    // The file the plan saw, an earlier result, is replaced as always, in one step, so a reader
    // never sees a half file; only while it is still that file, so a file another program put
    // there meanwhile is kept and the output takes a free name below.
    if (replaceable_) {
        const platform::FileIdentity expected{replaceable_->device, replaceable_->inode,
                                              replaceable_->modified, replaceable_->size};
        const auto ours = LookUpFileId(temporary_);
        const auto replaced = platform::ReplaceIfUnchanged(temporary_, planned_, expected);
        if (replaced.outcome == platform::RenameOutcome::Done) return committedAs(planned_);
        if (replaced.outcome == platform::RenameOutcome::Failed) {
            if (error) *error = replaced.error;
            // Where the exchange could not be undone the hidden name holds the other file:
            // that is never removed.
            if (LookUpFileId(temporary_) != ours) pending_ = false;
            return false;
        }
    }
    for (int number = 1; number <= kMaxNumber; ++number) {
        const std::string candidate = number == 1 ? planned_ : NumberedPath(planned_, number);
        const auto renamed = platform::RenameWithoutReplacing(temporary_, candidate);
        if (renamed.outcome == platform::RenameOutcome::Done) return committedAs(candidate);
        if (renamed.outcome == platform::RenameOutcome::Failed) {
            if (error) *error = renamed.error;
            return false;
        }
    }
    if (error) *error = "没有空闲的文件名";
    return false;
}

void StagedOutput::Discard() {
    if (!pending_) return;
    pending_ = false;
    std::error_code code;
    fs::remove(platform::FilePath(temporary_), code);
}

StagedOutput StageRowOutput(const PlannedOutputs& plan, int row, const std::string& finalPath) {
    std::optional<FileId> found;
    if (!plan.Planned(row, finalPath, &found)) return StagedOutput(finalPath);
    StagedOutput staged(finalPath, found);
    if (auto witness = plan.Witness()) {
        staged.SetWitness(
            [row, witness = std::move(witness)](const std::string& planned, const FileId& written) {
                witness(row, planned, written);
            });
    }
    return staged;
}

std::string TakenNameNote(const StagedOutput& committed) {
    if (committed.FinalPath() == committed.PlannedPath()) return {};
    auto name = [](const std::string& path) {
        return platform::PathText(platform::FilePath(path).filename());
    };
    return "输出 " + name(committed.PlannedPath()) + " 在开始后已被另一个程序写入，改为 " +
           name(committed.FinalPath());
}

std::vector<std::string> WithOutput(std::vector<std::string> argv, const std::string& output) {
    if (!argv.empty()) argv.back() = ToolPathArgument(output);
    return argv;
}

long long RegularFileSize(const std::string& path) {
    // One look at the file for both its kind and its size.
    const auto identity = platform::IdentifyFile(path);
    return identity && identity->regular ? identity->size : -1;
}

}  // namespace vantaro::core
