// vantaro-cli resume: finishes a batch that a kill, a crash or a power loss cut short, from its
// journal, as if it had never stopped.
#include <filesystem>
#include <iostream>

#include "cli_arguments.h"
#include "commands.h"
#include "core/batch_journal.h"
#include "core/journal_resume.h"
#include "core/paths.h"
#include "journal_check.h"
#include "journal_session.h"
#include "platform/file_path.h"
#include "row_report.h"
#include "shown_text.h"

namespace vantaro::cli {

namespace {

constexpr const char* kResumeUsage = "usage: vantaro-cli resume [--json] [JOURNAL] | resume --list";

// Says why a journal of the folder is passed over: anything there may have been put there by
// another program of the user's.
void SaySkipped(const std::string& path, const std::string& why) {
    std::cerr << Shown("跳过批处理日志：" + path + "（" + why + "）") << "\n";
}

int ListJournals(const std::string& folder, bool json) {
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> reasons;
    std::string objects;
    for (const auto& path : core::ListJournals(folder)) {
        std::string reason;
        auto contents = core::ReadJournal(path, &reason);
        if (!contents) {
            SaySkipped(path, reason);
            continue;
        }
        if (!contents->hasBatch) continue;
        const int rows = static_cast<int>(contents->rows.size());
        const int done = contents->RowsDone();
        // Shown as resumable only when a resume would go on with it: a journal is outside input,
        // and one that points outside its batch or contradicts itself is refused there.
        const bool busy = core::JournalBusy(path);
        const std::string refusal = busy ? std::string() : ResumeRefusal(*contents, path);
        const char* state = busy ? "运行中" : !refusal.empty() ? "无法继续" : "可继续";
        const char* code = busy ? "running" : !refusal.empty() ? "not_resumable" : "resumable";
        lines.push_back({path, contents->batch.command,
                         contents->planned ? std::to_string(rows) : "?", std::to_string(done),
                         contents->planned ? std::to_string(rows - done) : "?", Shown(state)});
        if (!refusal.empty()) reasons.push_back(Shown(refusal));
        const auto count = [&](int n) {
            return contents->planned ? std::to_string(n) : std::string("null");
        };
        objects += std::string(objects.empty() ? "" : ",") + "{\"journal\":" + JsonString(path) +
                   ",\"command\":" + JsonString(contents->batch.command) +
                   ",\"rows\":" + count(rows) + ",\"done\":" + std::to_string(done) +
                   ",\"not_done\":" + count(rows - done) + ",\"status\":\"" + code + "\"" +
                   ",\"reason\":" + (refusal.empty() ? std::string("null") : JsonString(refusal)) +
                   "}";
    }
    if (json) {
        std::cout << "{\"journals\":[" << objects << "]}\n";
        return 0;
    }
    std::vector<std::string> headers;
    for (const char* header : {"日志", "命令", "行数", "完成", "未完成", "状态"}) {
        headers.push_back(Shown(header));
    }
    WriteTextTable(std::cout, headers, lines);
    for (const auto& reason : reasons) std::cout << reason << "\n";
    return 0;
}

// The newest journal that can go on: read, planned, and run by no process now. Every newer one
// that cannot is said and passed over.
std::string NewestResumable(const std::string& folder) {
    for (const auto& path : core::ListJournals(folder)) {
        if (core::JournalBusy(path)) continue;
        std::string reason;
        auto contents = core::ReadJournal(path, &reason);
        if (!contents) {
            SaySkipped(path, reason);
        } else if (!contents->hasBatch) {
            SaySkipped(path, "不是批处理日志");
        } else if (!contents->planned) {
            SaySkipped(path, "没有计划");
        } else if (const std::string refusal = ResumeRefusal(*contents, path); !refusal.empty()) {
            // The refusal says its own reason, and names the journal where a line of it is.
            std::cerr << Shown("跳过批处理日志：" + path) << "\n" << Shown(refusal) << "\n";
        } else {
            return path;
        }
    }
    return {};
}

const Command* JournalledCommand(const std::string& name) {
    if (!journal_session::Journalled(name)) return nullptr;
    for (const auto& command : Commands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

}  // namespace

int RunResume(const std::vector<std::string>& args) {
    CliArguments options(args, "resume");
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() > 1) return Refuse(kResumeUsage);
    const std::string folder = core::JournalFolder();
    if (options.Has("list")) return ListJournals(folder, options.Has("json"));

    std::string path = options.Positional().empty() ? NewestResumable(folder)
                                                    : core::AbsolutePath(options.Positional()[0]);
    if (path.empty()) return Refuse("没有可以继续的批处理：" + folder);
    std::string refusal;
    auto journal = core::BatchJournal::Reopen(path, &refusal);
    if (!journal) return Refuse(refusal);
    const core::JournalContents& earlier = journal->Earlier();
    const Command* command = JournalledCommand(earlier.batch.command);
    if (!command) return Refuse("批处理日志中的命令无法继续：" + earlier.batch.command);
    // The paths were given relative to where the batch was started.
    std::error_code error;
    std::filesystem::current_path(platform::FilePath(earlier.batch.workingDirectory), error);
    if (error) {
        return Refuse("无法进入批处理开始时的文件夹：" + earlier.batch.workingDirectory + "（" +
                      error.message() + "）");
    }
    if (!earlier.planned) return Refuse("批处理日志中没有计划，无法继续：" + path);
    std::cerr << Shown("继续批处理：" + path) << "\n";
    std::vector<std::string> batchArgs = earlier.batch.arguments;
    if (options.Has("json")) batchArgs.insert(batchArgs.begin(), "--json");
    journal_session::Resume(std::move(journal));
    return command->run(batchArgs);
}

}  // namespace vantaro::cli
