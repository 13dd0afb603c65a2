#include "shell/conversion_handler.h"

#include "core/processing_context.h"
#include "operations/conversion.h"
#include "platform/tool_location.h"
#include "shell/processing_tab.h"
#include "shell/row_batch_start.h"
#include "shell/shell_services.h"

namespace vantaro::shell {

void WireConversion(ProcessingTab& tab, ShellServices& services) {
    QObject::connect(tab.conversion->start, &QPushButton::clicked, &tab, [&tab, &services] {
        core::ProcessingContext& context = services.context;
        // Before the checks: they empty the progress columns of the batch that is running.
        if (RefuseWhileBatchRuns(services)) return;
        const std::string root = tab.outputRoot->text().toStdString();
        const int format = tab.conversion->format->currentIndex();
        if (auto refusal = operations::CheckConversionStart(context, root, format)) {
            return services.notify(*refusal);
        }
        const auto tool = platform::LocateTool(context.runDirectory, platform::ToolUse::Conversion);
        if (!tool.Found()) {
            return services.notify({platform::MissingToolMessage(tool), core::NoticeIcon::Error});
        }
        const std::string extension = *operations::OutputExtension(format);
        if (!PrepareRowOutputs(services, root, operations::ConversionOutputs(extension))) return;
        // The format, the root and the start button stay locked while the batch runs.
        StartRowBatch(
            services, &tab,
            {tab.conversion->format, tab.outputRoot, tab.chooseRoot, tab.conversion->start},
            operations::ConversionWorker(context, tool.path, extension));
    });
}

}  // namespace vantaro::shell
