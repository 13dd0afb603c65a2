#include "shell/row_batch_start.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "core/processing_batch.h"
#include "core/processing_context.h"
#include "shell/shell_services.h"
#include "shell/window_journal.h"

namespace vantaro::shell {

namespace {

void Notify(ShellServices& services) {
    services.notify({std::string(core::kBatchBusyMessage), core::NoticeIcon::Warning});
}

void SetLocked(const QList<QPointer<QWidget>>& controls, bool locked) {
    for (const auto& control : controls) {
        if (control) control->setEnabled(!locked);
    }
}

}  // namespace

bool RefuseWhileBatchRuns(ShellServices& services) {
    if (!services.context.batch.Running()) return false;
    Notify(services);
    return true;
}

bool PrepareRowOutputs(ShellServices& services, const std::string& root,
                       const operations::BatchOutputs& outputs) {
    auto preparation = operations::PrepareBatchOutputs(services.context, root, outputs);
    if (preparation.refusal) {
        services.notify(*preparation.refusal);
        return false;
    }
    for (const auto& warning : preparation.warnings) {
        services.notify({warning, core::NoticeIcon::Warning});
    }
    window_journal::NoteOutputs(outputs);
    return true;
}

bool StartRowBatch(ShellServices& services, QWidget* owner, const QList<QWidget*>& locked,
                   core::BatchRunner::Worker worker, std::function<void()> ended) {
    QList<QPointer<QWidget>> controls;
    for (QWidget* control : locked) controls.push_back(control);
    SetLocked(controls, true);
    QPointer<QWidget> guard(owner);
    core::ProcessingContext& context = services.context;
    const int jobs = static_cast<int>(context.controls.Number(core::kRowsAtOnceControl, 1));
    auto journalled = window_journal::Wrap(context, std::move(worker));
    if (!journalled.refusal.empty()) {
        SetLocked(controls, false);
        services.notify({journalled.refusal, core::NoticeIcon::Error});
        return false;
    }
    const bool started =
        core::StartProcessingBatch(context, std::move(journalled.worker), jobs < 1 ? 1 : jobs,
                                   [guard, controls, ended = std::move(ended),
                                    journalEnded = journalled.ended](const core::BatchOutcome&) {
                                       if (journalEnded) journalEnded();
                                       // The batch ends on its coordinator thread; the
                                       // widgets are the GUI thread's.
                                       QMetaObject::invokeMethod(
                                           QCoreApplication::instance(),
                                           [guard, controls, ended] {
                                               if (!guard) return;
                                               SetLocked(controls, false);
                                               if (ended) ended();
                                           },
                                           Qt::QueuedConnection);
                                   });
    if (!started) {
        if (journalled.notStarted) journalled.notStarted();
        SetLocked(controls, false);
        Notify(services);
    }
    return started;
}

}  // namespace vantaro::shell
