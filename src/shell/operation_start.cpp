#include "shell/operation_start.h"

#include "core/processing_context.h"
#include "platform/tool_location.h"
#include "shell/processing_tab.h"
#include "shell/row_batch_start.h"
#include "shell/shell_services.h"

namespace vantaro::shell {

namespace {

void StartOperation(const ProcessingTab& tab, ShellServices& services, const StartCheck& check,
                    const OutputsOf& outputs, const WorkerFactory& worker) {
    core::ProcessingContext& context = services.context;
    // First, so that a refused start leaves the running batch's rows and folders alone.
    if (RefuseWhileBatchRuns(services)) return;
    if (auto refusal = check(tab)) return services.notify(*refusal);
    const auto tool = platform::LocateTool(context.runDirectory, platform::ToolUse::Processing);
    if (!tool.Found()) {
        return services.notify({platform::MissingToolMessage(tool), core::NoticeIcon::Error});
    }
    if (!PrepareRowOutputs(services, OutputRootText(tab), outputs(tab))) return;
    // Nothing is locked: the workers read the page's mirrored values as they reach each row.
    StartRowBatch(services, nullptr, {}, worker(context, tool.path));
}

}  // namespace

void WireRowOperation(QPushButton* button, ProcessingTab& tab, ShellServices& services,
                      StartCheck check, OutputsOf outputs, WorkerFactory worker) {
    QObject::connect(
        button, &QPushButton::clicked, &tab,
        [&tab, &services, check = std::move(check), outputs = std::move(outputs),
         worker = std::move(worker)] { StartOperation(tab, services, check, outputs, worker); });
}

std::string OutputRootText(const ProcessingTab& tab) {
    return tab.outputRoot->text().toUtf8().toStdString();
}

}  // namespace vantaro::shell
