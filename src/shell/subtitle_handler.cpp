#include "shell/subtitle_handler.h"

#include <QPointer>

#include "core/processing_context.h"
#include "operations/batch_outputs.h"
#include "operations/subtitle_burn_in.h"
#include "platform/tool_location.h"
#include "shell/power_off_prompt.h"
#include "shell/processing_tab.h"
#include "shell/row_batch_start.h"
#include "shell/shell_services.h"

namespace vantaro::shell {

namespace {

void StartSubtitles(ProcessingTab& tab, ShellServices& services, PowerOffPrompt& prompt) {
    // Before the copy: the running batch may be burning the zm.ass it would overwrite.
    if (RefuseWhileBatchRuns(services)) return;
    core::ProcessingContext& context = services.context;
    SubtitlePage& page = *tab.subtitle;
    if (auto refusal = operations::CheckSubtitleStart(tab.outputRoot->text().toStdString(),
                                                      page.subtitlePath->text().toStdString())) {
        return services.notify(*refusal);
    }
    const auto tool = platform::LocateTool(context.runDirectory, platform::ToolUse::Processing);
    if (!tool.Found()) {
        return services.notify({platform::MissingToolMessage(tool), core::NoticeIcon::Error});
    }
    if (!PrepareRowOutputs(
            services, tab.outputRoot->text().toStdString(),
            operations::SubtitleOutputs(
                page.subtitlePath->text().toStdString(),
                operations::SubtitleCopyPath(page.subtitlePath->text().toStdString())))) {
        return;
    }
    QPointer<PowerOffPrompt> countdown(&prompt);
    // Read as the batch ends, a stopped one included, so that unchecking it meanwhile counts.
    auto ended = [&page, countdown] {
        if (countdown && page.powerOff->isChecked()) countdown->Begin();
    };
    StartRowBatch(services, &tab, {page.start, tab.outputRoot, tab.chooseRoot},
                  operations::SubtitleWorker(context, tool.path), ended);
}

}  // namespace

void WireSubtitle(ProcessingTab& tab, ShellServices& services) {
    auto* prompt = new PowerOffPrompt(services.powerOff, services.notify, tab.window());
    QObject::connect(tab.subtitle->start, &QPushButton::clicked, &tab,
                     [&tab, &services, prompt] { StartSubtitles(tab, services, *prompt); });
}

}  // namespace vantaro::shell
