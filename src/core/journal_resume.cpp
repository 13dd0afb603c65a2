#include "core/journal_resume.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/drop_import.h"
#include "core/staged_output.h"
#include "platform/file_path.h"

namespace vantaro::core {

namespace fs = std::filesystem;

namespace {

// Whether `now` is the written file, still as it was written.
bool AsWritten(const JournalOutput& output, const std::optional<FileId>& now) {
    if (!now || !now->regular || now->size != output.size) return false;
    if (!output.identified) return true;
    return now->device == output.device && now->inode == output.inode &&
           now->modified == output.modified;
}

// The refusal of one line: the journal's path and the line's number as a compiler names a line,
// what the line asks for, and why it is refused.
std::string LineRefused(const std::string& journalPath, int line, const std::string& asked,
                        const std::string& why) {
    return "不接受批处理日志的一行：" + journalPath + ":" + std::to_string(line) +
           (asked.empty() ? std::string() : "：" + asked) + "（" + why + "）";
}

constexpr const char* kNotItsName = "输出不是这一批处理会给的名字";

// The path without one " (n)" (n a number) before its extension; the path itself when it has
// none. The reverse of NumberedPath.
std::string Unnumbered(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    if (dot < nameStart + 4 || path[dot - 1] != ')') return path;
    const auto open = path.rfind(" (", dot - 1);
    if (open == std::string::npos || open < nameStart) return path;
    const std::string_view number = std::string_view(path).substr(open + 2, dot - 1 - open - 2);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
        return path;
    }
    return path.substr(0, open) + path.substr(dot);
}

}  // namespace

std::vector<RowResume> DecideResume(const JournalContents& journal, const FileIdLookup& lookup) {
    std::vector<RowResume> decisions;
    if (!journal.planned) return decisions;
    decisions.resize(journal.rows.size());
    for (std::size_t r = 0; r < journal.rows.size(); ++r) {
        RowResume& decision = decisions[r];
        if (auto end = journal.ends.find(static_cast<int>(r));
            end != journal.ends.end() && end->second.status == status::kDone) {
            bool kept = !end->second.outputs.empty();
            for (const auto& output : end->second.outputs) {
                if (!AsWritten(output, lookup(output.path))) kept = false;
            }
            if (kept) {
                decision.action = RowResume::Action::Done;
                continue;
            }
        }
        const JournalPlannedRow& planned = journal.rows[r];
        const auto input = lookup(planned.input);
        const long long size = input && input->regular ? input->size : -1;
        if (size < 0) {
            decision.action = RowResume::Action::InputChanged;
            decision.reason = "输入文件已不存在：" + planned.input;
        } else if (planned.size >= 0 && size != planned.size) {
            decision.action = RowResume::Action::InputChanged;
            decision.reason = "输入文件的大小已改变（原 " + std::to_string(planned.size) +
                              " 字节，现 " + std::to_string(size) + " 字节）：" + planned.input;
        }
    }
    return decisions;
}

bool NameOfTheSameOutput(const std::string& path, const std::string& planned) {
    if (path == planned) return true;
    const std::string bare = Unnumbered(path);
    const std::string plannedBare = Unnumbered(planned);
    return bare == planned || path == plannedBare || bare == plannedBare;
}

namespace {

// The checks of a resume, and every file the journal says a row wrote, by its row: its commits
// and its end's outputs (in `written`, when the journal passes).
std::string CheckedWrittenFiles(const JournalContents& journal, const std::string& journalPath,
                                const std::vector<RowOutputs>& plan,
                                std::vector<std::vector<const JournalOutput*>>& written) {
    if (!journal.planned) return "批处理日志中没有计划，无法继续：" + journalPath;
    if (!journal.faults.empty()) {
        const auto& [line, what] = journal.faults.front();
        return LineRefused(journalPath, line, what, "行号超出范围");
    }
    if (plan.size() != journal.rows.size()) {
        return LineRefused(journalPath, journal.planLine, {}, "与这一批处理的行不符");
    }
    for (std::size_t r = 0; r < plan.size(); ++r) {
        const JournalPlannedRow& wished = journal.rows[r];
        const RowOutputs& given = plan[r];
        if (wished.input != given.source || wished.outputs.size() != given.paths.size()) {
            return LineRefused(journalPath, journal.planLine, wished.input, "与这一批处理的行不符");
        }
        for (std::size_t o = 0; o < given.paths.size(); ++o) {
            if (!NameOfTheSameOutput(wished.outputs[o], given.paths[o])) {
                return LineRefused(journalPath, journal.planLine, wished.outputs[o], kNotItsName);
            }
        }
    }
    written.assign(plan.size(), {});
    auto check = [&](int row, int line, const JournalOutput& output) -> std::string {
        if (static_cast<std::size_t>(row) >= plan.size()) {
            return LineRefused(journalPath, line, std::to_string(row), "批处理没有这一行");
        }
        bool named = false;
        for (const auto& path : plan[static_cast<std::size_t>(row)].paths) {
            named = named || NameOfTheSameOutput(output.path, path);
        }
        if (!named) return LineRefused(journalPath, line, output.path, kNotItsName);
        written[static_cast<std::size_t>(row)].push_back(&output);
        return {};
    };
    for (const auto& commit : journal.commits) {
        if (auto refusal = check(commit.row, commit.line, commit.output); !refusal.empty()) {
            return refusal;
        }
    }
    for (const auto& [row, end] : journal.ends) {
        if (static_cast<std::size_t>(row) >= plan.size()) {
            return LineRefused(journalPath, end.line, std::to_string(row), "批处理没有这一行");
        }
        for (const auto& output : end.outputs) {
            if (auto refusal = check(row, end.line, output); !refusal.empty()) return refusal;
        }
    }
    return {};
}

}  // namespace

std::string CheckJournalAgainstPlan(const JournalContents& journal, const std::string& journalPath,
                                    const std::vector<RowOutputs>& plan) {
    std::vector<std::vector<const JournalOutput*>> written;
    return CheckedWrittenFiles(journal, journalPath, plan, written);
}

std::string ResumePlan(const JournalContents& journal, const std::string& journalPath,
                       std::vector<RowOutputs>& plan, const FileIdLookup& lookup) {
    std::vector<std::vector<const JournalOutput*>> written;
    if (auto refusal = CheckedWrittenFiles(journal, journalPath, plan, written); !refusal.empty()) {
        return refusal;
    }
    for (std::size_t r = 0; r < plan.size(); ++r) {
        RowOutputs& given = plan[r];
        given.found.assign(given.paths.size(), std::nullopt);
        for (std::size_t o = 0; o < given.paths.size(); ++o) {
            const auto now = lookup(given.paths[o]);
            for (const JournalOutput* output : written[r]) {
                // Only a file the row itself wrote, exactly as recorded; a journal without
                // identities names nothing that may be replaced. A commit's line names the
                // planned path, and the file kept its identity under whatever name it took.
                if (output->identified && AsWritten(*output, now)) given.found[o] = now;
            }
        }
    }
    RemoveLeftStagedFiles(journal);
    return {};
}

std::vector<ProcessingTask> JournalListRows(const JournalContents& journal) {
    std::vector<ProcessingTask> rows(journal.rows.size());
    for (std::size_t r = 0; r < journal.rows.size(); ++r) {
        const JournalPlannedRow& planned = journal.rows[r];
        rows[r].cells[kId] = std::to_string(r + 1);
        rows[r].cells[kVideoPath] = planned.input;
        rows[r].cells[kFileName] = planned.name;
        rows[r].cells[kFileSize] =
            FileSizeText(planned.size < 0 ? 0 : static_cast<std::uintmax_t>(planned.size));
    }
    return rows;
}

int RemoveLeftStagedFiles(const JournalContents& journal) {
    std::set<std::string> folders;
    for (const auto& row : journal.rows) {
        for (const auto& output : row.outputs) {
            folders.insert(platform::PathText(platform::FilePath(output).parent_path()));
        }
    }
    std::vector<fs::path> left;
    for (const auto& folder : folders) {
        std::error_code error;
        for (fs::directory_iterator it(platform::FilePath(folder), error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = platform::PathText(it->path().filename());
            const auto owner = TemporaryOutputOwner(name);
            if (owner && std::find(journal.writers.begin(), journal.writers.end(), *owner) !=
                             journal.writers.end()) {
                left.push_back(it->path());
            }
        }
    }
    int removed = 0;
    for (const auto& path : left) {
        std::error_code error;
        if (fs::remove(path, error)) ++removed;
    }
    return removed;
}

}  // namespace vantaro::core
