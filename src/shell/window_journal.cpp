#include "shell/window_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <utility>

#include "core/journal_resume.h"
#include "core/journalled_worker.h"
#include "core/processing_context.h"
#include "core/staged_output.h"
#include "operations/batch_outputs.h"
#include "platform/file_path.h"
#include "platform/tool_location.h"
#include "shell/remembered_settings.h"
#include "shell/window_batch_arguments.h"

namespace vantaro::shell::window_journal {

namespace {

const QString kJournalsKey = QStringLiteral("window");

// What the GUI thread knows of the batch about to start.
struct Pending {
    const WindowOperation* operation = nullptr;
    std::unique_ptr<core::BatchJournal> resume;
};

Pending& Next() {
    static Pending pending;
    return pending;
}

// Its own file beside the remembered settings, which are rewritten whole at every close.
QString ListPath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Vantaro/batches.conf"));
}

void Remember(const std::string& journal) {
    QSettings settings(ListPath(), QSettings::IniFormat);
    QStringList journals = settings.value(kJournalsKey).toStringList();
    journals.append(QString::fromStdString(journal));
    // The core keeps only the newest journals; the names of those it removed go too.
    journals.erase(std::remove_if(journals.begin(), journals.end(),
                                  [](const QString& path) { return !QFileInfo::exists(path); }),
                   journals.end());
    settings.setValue(kJournalsKey, journals);
}

// A new journal for the batch about to start, its plan written; null when none can be made.
std::unique_ptr<core::BatchJournal> Begin(core::ProcessingContext& context,
                                          const WindowOperation& operation) {
    const std::string folder = core::JournalFolder();
    if (folder.empty()) return nullptr;
    std::vector<std::string> inputs;
    // The batch's rows: every row, or those pinned for a retry.
    for (int row = 0; row < context.list.BatchRowCount(); ++row) {
        inputs.push_back(context.list.BatchCell(row, core::kVideoPath));
    }
    std::error_code error;
    const core::JournalBatch batch{operation.command,
                                   BatchArguments(operation, context.controls, inputs),
                                   platform::PathText(std::filesystem::current_path(error))};
    std::string refusal;
    auto journal = core::BatchJournal::Create(folder, batch, &refusal);
    if (!journal) {
        core::Say(context, refusal);
        return nullptr;
    }
    const std::string tool =
        platform::LocateTool(context.runDirectory, platform::ToolUse::Processing).path;
    if (!journal->WritePlan(tool, core::JournalPlanOf(context))) {
        core::Say(context, "无法写入批处理日志：" + journal->Path());
    }
    core::PruneJournals(folder);
    Remember(journal->Path());
    return journal;
}

// The journal of a running batch, shared by its workers and its end.
struct Live {
    std::unique_ptr<core::BatchJournal> journal;
    bool resumed = false;
    int rows = 0;
    std::atomic<int> done{0};
};

}  // namespace

void NoteOutputs(const operations::BatchOutputs& outputs) {
    Next().operation = OperationOfFolder(outputs.folder);
}

void ResumeNext(std::unique_ptr<core::BatchJournal> journal) {
    Next().resume = std::move(journal);
}

void DropResume() {
    Next().resume.reset();
}

JournalledBatch Wrap(core::ProcessingContext& context, core::BatchRunner::Worker worker) {
    Pending& next = Next();
    const WindowOperation* operation = std::exchange(next.operation, nullptr);
    auto live = std::make_shared<Live>();
    std::vector<core::RowResume> decisions;
    if (next.resume) {
        live->journal = std::move(next.resume);
        live->resumed = true;
        // The journal is only a wish list for the planner's own plan, as for the command line.
        std::string refusal = core::UseJournalPlan(context, *live->journal);
        if (!refusal.empty()) return {{}, {}, {}, std::move(refusal)};
        decisions = core::DecideResume(live->journal->Earlier());
    } else if (operation && context.controls.Checked(kRememberControl)) {
        live->journal = Begin(context, *operation);
    }
    if (!live->journal) return {std::move(worker), {}, {}, {}};
    live->rows = context.list.BatchRowCount();

    auto journalled =
        core::JournalledWorker(context, *live->journal, std::move(decisions), std::move(worker));
    auto counted = [&context, live, journalled = std::move(journalled)](int rowNumber) {
        journalled(rowNumber);
        if (context.list.BatchCell(rowNumber - 1, core::kStatus) == core::status::kDone) {
            ++live->done;
        }
    };
    // A batch whose every row is done needs no journal; any other keeps it for a resume, and
    // lets go of its lock so that the command line can take it up while the window stays open.
    auto ended = [&context, live] {
        context.outputs.SetWitness(nullptr);
        if (live->rows > 0 && live->done == live->rows) {
            live->journal->Remove();
        } else {
            live->journal->Flush();
        }
        live->journal.reset();
    };
    auto notStarted = [&context, live] {
        context.outputs.SetWitness(nullptr);
        // A new journal of a batch that never ran tells nothing; a resumed one stays as it was.
        if (!live->resumed) live->journal->Remove();
        live->journal.reset();
    };
    return {std::move(counted), std::move(ended), std::move(notStarted), {}};
}

QStringList WindowJournals() {
    QStringList journals =
        QSettings(ListPath(), QSettings::IniFormat).value(kJournalsKey).toStringList();
    journals.erase(std::remove_if(journals.begin(), journals.end(),
                                  [](const QString& path) { return !QFileInfo::exists(path); }),
                   journals.end());
    // The names begin with the time their batch started.
    std::sort(journals.begin(), journals.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName() > QFileInfo(b).fileName();
    });
    return journals;
}

void Forget(const QString& journal) {
    QSettings settings(ListPath(), QSettings::IniFormat);
    QStringList journals = settings.value(kJournalsKey).toStringList();
    journals.removeAll(journal);
    settings.setValue(kJournalsKey, journals);
}

void ForgetAll() {
    QFile::remove(ListPath());
}

}  // namespace vantaro::shell::window_journal
