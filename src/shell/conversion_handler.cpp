#include "shell/conversion_handler.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/processing_context.h"
#include "operations/conversion.h"
#include "platform/tool_location.h"
#include "shell/processing_tab.h"
#include "shell/shell_services.h"

namespace vantaro::shell {

namespace {

void SetControlsLocked(ProcessingTab& tab, bool locked) {
    for (QWidget* control :
         {static_cast<QWidget*>(tab.conversion->format), static_cast<QWidget*>(tab.outputRoot),
          static_cast<QWidget*>(tab.chooseRoot), static_cast<QWidget*>(tab.conversion->start)}) {
        control->setEnabled(!locked);
    }
}

const core::Notice kBusy{std::string(core::kBatchBusyMessage), core::NoticeIcon::Warning};

}  // namespace

void WireConversion(ProcessingTab& tab, ShellServices& services) {
    QObject::connect(tab.conversion->start, &QPushButton::clicked, &tab, [&tab, &services] {
        core::ProcessingContext& context = services.context;
        // Before the checks: they empty the progress columns of the batch that is running.
        if (context.batch.Running()) return services.notify(kBusy);
        const std::string root = tab.outputRoot->text().toStdString();
        const int format = tab.conversion->format->currentIndex();
        if (auto refusal = operations::CheckConversionStart(context, root, format)) {
            return services.notify(*refusal);
        }
        const auto tool = platform::LocateTool(context.runDirectory, platform::ToolUse::Conversion);
        if (!tool.Found()) {
            return services.notify({platform::MissingToolMessage(tool), core::NoticeIcon::Error});
        }
        SetControlsLocked(tab, true);
        QPointer<ProcessingTab> page(&tab);
        const bool started = context.batch.Start(
            operations::ConversionWorker(context, tool.path, *operations::OutputExtension(format)),
            1, context.list.RowCount(), [page](double) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [page] {
                        if (page) SetControlsLocked(*page, false);
                    },
                    Qt::QueuedConnection);
            });
        if (!started) {
            SetControlsLocked(tab, false);
            services.notify(kBusy);
        }
    });
}

}  // namespace vantaro::shell
