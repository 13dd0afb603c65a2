#include "journal_session.h"

#include <filesystem>
#include <iostream>

#include "commands.h"
#include "core/journal_resume.h"
#include "core/journalled_worker.h"
#include "core/staged_output.h"
#include "platform/file_path.h"
#include "platform/tool_location.h"
#include "shown_text.h"

namespace vantaro::cli::journal_session {

namespace {

struct Session {
    std::unique_ptr<core::BatchJournal> journal;
    // The batch of a new journal, made only once the batch is planned: a run stopped while it
    // lists or plans leaves no journal that a resume could not go on with.
    std::optional<core::JournalBatch> batch;
    bool resumed = false;
    bool planned = false;
};

Session& Current() {
    static Session session;
    return session;
}

}  // namespace

bool Journalled(std::string_view command) {
    for (const char* name :
         {"convert", "effects", "watermark", "delogo", "subtitle", "clip", "pip"}) {
        if (command == name) return true;
    }
    return false;
}

void Begin(const std::string& command, const std::vector<std::string>& args) {
    std::error_code error;
    Current().batch =
        core::JournalBatch{command, args, platform::PathText(std::filesystem::current_path(error))};
}

void Resume(std::unique_ptr<core::BatchJournal> journal) {
    Current().journal = std::move(journal);
    Current().resumed = true;
}

std::string ResumedJournalPath() {
    const Session& session = Current();
    return session.resumed && session.journal ? session.journal->Path() : std::string();
}

std::optional<std::vector<core::ProcessingTask>> ResumedRows() {
    const Session& session = Current();
    if (!session.resumed || !session.journal->Earlier().planned) return std::nullopt;
    return core::JournalListRows(session.journal->Earlier());
}

core::BatchRunner::Worker Wrap(core::ProcessingContext& context, core::BatchRunner::Worker worker) {
    Session& session = Current();
    std::vector<core::RowResume> decisions;
    if (session.resumed) {
        const core::JournalContents& earlier = session.journal->Earlier();
        // The journal is only a wish list for the planner's own plan.
        const std::string refusal = core::UseJournalPlan(context, *session.journal);
        if (!refusal.empty()) {
            Refuse(refusal);
            return {};
        }
        decisions = core::DecideResume(earlier);
    } else if (session.batch) {
        const std::string folder = core::JournalFolder();
        if (folder.empty()) return worker;
        std::string refusal;
        session.journal = core::BatchJournal::Create(folder, *session.batch, &refusal);
        if (!session.journal) {
            // Two messages, each in the interface language: the reason names a path of its own.
            std::cerr << Shown(refusal) << " " << Shown("这一批处理没有日志，中断后无法继续。")
                      << "\n";
            return worker;
        }
        const std::string tool =
            platform::LocateTool(context.runDirectory, platform::ToolUse::Processing).path;
        if (!session.journal->WritePlan(tool, core::JournalPlanOf(context))) {
            std::cerr << Shown("无法写入批处理日志：" + session.journal->Path()) << "\n";
        }
        core::PruneJournals(folder);
    } else {
        return worker;
    }
    session.planned = true;
    return core::JournalledWorker(context, *session.journal, std::move(decisions),
                                  std::move(worker));
}

std::string End(const std::vector<core::ProcessingTask>& rows) {
    Session& session = Current();
    if (!session.journal || !session.planned) return {};
    std::string kept;
    bool allDone = !rows.empty();
    for (const auto& row : rows) {
        if (row.cells[core::kStatus] != core::status::kDone) allDone = false;
    }
    if (allDone) {
        session.journal->Remove();
    } else {
        session.journal->Flush();
        kept = session.journal->Path();
        std::cerr << Shown("未完成的行可以继续：vantaro-cli resume " + kept) << "\n";
    }
    session.journal.reset();
    return kept;
}

void Close() {
    Session& session = Current();
    if (session.journal && !session.planned && !session.resumed) session.journal->Remove();
    session.journal.reset();
}

}  // namespace vantaro::cli::journal_session
