#include "follow_file_check.h"

#include <filesystem>

#include "core/batch_journal.h"
#include "core/output_plan.h"
#include "core/paths.h"
#include "platform/file_path.h"

namespace vantaro::cli {

namespace {

namespace fs = std::filesystem;

// The path with every link of its existing part followed, for files that do not exist yet: two
// names of one file that is still to be made are told apart only by their texts.
std::string NormalPath(const std::string& path) {
    std::error_code error;
    fs::path normal = fs::weakly_canonical(platform::FilePath(path), error);
    if (error) normal = platform::FilePath(path).lexically_normal();
    return platform::PathText(normal);
}

// A file a log is asked for: its identity when it exists (links followed), and its normal path.
struct Target {
    std::string path;
    std::optional<core::FileId> id;
    std::string normal;
    std::string name;  // the last part of `normal`, to pass over most paths without a look
};

Target TargetOf(const std::string& path) {
    Target target{path, core::LookUpFileId(path), NormalPath(path), {}};
    target.name = platform::PathText(platform::FilePath(target.normal).filename());
    return target;
}

// Whether `other` names the target's file: by device and inode where the target exists, by its
// normal path where it is still to be made (then only a path of the same name can be it).
bool Names(const Target& target, const std::string& other) {
    if (target.id) {
        const auto id = core::LookUpFileId(other);
        return id && id->device == target.id->device && id->inode == target.id->inode;
    }
    if (platform::PathText(platform::FilePath(other).filename()) != target.name) return false;
    return NormalPath(other) == target.normal;
}

// Why the batch's own files keep the target off; empty when none of them is it.
std::string BatchFileReason(const Target& target, core::ProcessingContext& context,
                            const std::vector<std::string>& otherInputs,
                            const std::string& journal) {
    const int rows = context.list.BatchRowCount();
    for (int r = 0; r < rows; ++r) {
        const std::string source = context.list.BatchCell(r, core::kVideoPath);
        if (target.id && Names(target, source)) return "它是这一批处理的输入";
        for (std::size_t output = 0;; ++output) {
            const auto planned = context.outputs.For(r, source, output);
            if (!planned) break;
            if (Names(target, *planned)) return "它是这一批处理计划的输出";
        }
    }
    for (const auto& path : otherInputs) {
        if (!path.empty() && Names(target, path)) return "它是这一批处理读取的文件";
    }
    if (!journal.empty() && Names(target, journal)) return "它是批处理日志";
    // A new batch's journal is named only when it is made; the journals' folder is the
    // program's own, and a log there could be taken for a journal.
    if (const std::string folder = core::JournalFolder(); !folder.empty()) {
        const auto folderId = core::LookUpFileId(folder);
        const auto parent = platform::PathText(platform::FilePath(target.normal).parent_path());
        const auto parentId = core::LookUpFileId(parent);
        if (folderId && parentId && folderId->device == parentId->device &&
            folderId->inode == parentId->inode) {
            return "它在批处理日志的文件夹中";
        }
    }
    return {};
}

// The refusal for one log file; `lead` says which log it is.
std::string Check(const std::string& given, const std::string& lead,
                  core::ProcessingContext& context, const std::vector<std::string>& otherInputs,
                  const std::string& journal) {
    const std::string path = core::AbsolutePath(given);
    std::error_code error;
    const fs::file_status status = fs::status(platform::FilePath(path), error);
    if (fs::is_directory(status)) return lead + path + "（它是一个文件夹）";
    // A stream the user set up: a pipe, a terminal, /dev/null, /dev/stdout.
    if (fs::is_fifo(status) || fs::is_character_file(status)) return {};
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return lead + path + "（它不是普通文件、FIFO 或终端）";
    }
    const std::string reason = BatchFileReason(TargetOf(path), context, otherInputs, journal);
    return reason.empty() ? std::string() : lead + path + "（" + reason + "）";
}

}  // namespace

std::optional<std::string> CheckFollowFiles(const ReportOptions& report,
                                            core::ProcessingContext& context,
                                            const std::vector<std::string>& otherInputs,
                                            const std::string& journal) {
    const std::string progress = report.progress.value_or("");
    if (!report.joblog.empty()) {
        auto refusal = Check(report.joblog, "无法写入作业日志：", context, otherInputs, journal);
        if (!refusal.empty()) return refusal;
    }
    if (!progress.empty()) {
        auto refusal = Check(progress, "无法写入进度文件：", context, otherInputs, journal);
        if (!refusal.empty()) return refusal;
    }
    // Both logs truncate and write one file: each would garble the other.
    if (!report.joblog.empty() && !progress.empty()) {
        const std::string joblog = core::AbsolutePath(report.joblog);
        std::error_code error;
        const fs::file_status status = fs::status(platform::FilePath(joblog), error);
        if (!fs::is_fifo(status) && !fs::is_character_file(status) &&
            Names(TargetOf(joblog), core::AbsolutePath(progress))) {
            return "无法写入作业日志：" + joblog + "（它也是进度文件）";
        }
    }
    return std::nullopt;
}

}  // namespace vantaro::cli
