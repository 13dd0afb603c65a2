#include "shell/download_handler.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QUrl>
#include <memory>

#include "core/processing_context.h"
#include "download/download_folder.h"
#include "download/download_list.h"
#include "download/download_runner.h"
#include "download/download_scheduler.h"
#include "download/task_list_import.h"
#include "platform/tool_location.h"
#include "shell/checked_table_model.h"
#include "shell/download_list_menu.h"
#include "shell/drop_target.h"
#include "shell/main_window.h"
#include "shell/plain_header.h"
#include "shell/remembered_settings.h"
#include "shell/shell_services.h"

namespace vantaro::shell {

namespace {

// The log box and the label show the chain's texts without their carriage returns.
QString WindowText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.remove(QLatin1Char('\r'));
    return shown;
}

// The download tab's state: the list and the chain that works through it. Lives as long as the
// tab; the chain's thread is joined before the list goes.
class DownloadPage : public QObject {
  public:
    DownloadPage(MainWindow& window, ShellServices& services)
        : QObject(window.download), tab_(*window.download), services_(services) {
        model_ = std::make_unique<CheckedTableModel>(list_, download::kDownloadColumnHeaders);
        tab_.list->setModel(model_.get());
        SetColumnWidths(tab_.list, download::kDownloadColumnWidths.data(),
                        download::kDownloadColumnCount, download::download_status::kAll);
        AttachDownloadListMenu(*tab_.list, list_, *this);
        tab_.onTaskListDropped = [this](const QString& path) { Import(path); };
        new DropTarget("拖放对象6", tab_.list, [this](const QString& path) {
            if (tab_.onTaskListDropped) tab_.onTaskListDropped(path);
        });

        connect(tab_.addTask, &QPushButton::clicked, this, &DownloadPage::AddTask);
        connect(tab_.start, &QPushButton::clicked, this, &DownloadPage::Start);
        connect(tab_.stopAll, &QPushButton::clicked, this, &DownloadPage::StopAll);
        connect(tab_.openFolder, &QPushButton::clicked, this, [this] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(tab_.saveFolder->text()));
        });
        connect(tab_.changeFolder, &QPushButton::clicked, this, [this] {
            services_.notify({"what", core::NoticeIcon::None});
        });
        connect(window.tabs, &QTabWidget::currentChanged, this, [this, &window](int index) {
            if (window.tabs->widget(index) == &tab_) PrepareSaveFolder();
        });
        // Made as the tab is first chosen, this switch has gone by already.
        if (window.tabs->currentWidget() == &tab_) PrepareSaveFolder();
        QPointer<DownloadPage> page(this);
        services_.shutdown.Add([page] {
            if (DownloadPage* alive = page.data()) alive->StopAll();
        });
        services_.shutdown.AddBusyCheck([page] {
            DownloadPage* alive = page.data();
            return alive && alive->scheduler_.Running();
        });
    }

    ~DownloadPage() override {
        // The chain writes the list until its thread has ended.
        runner_.reset();
        model_.reset();
    }

  private:
    const std::string& RunDirectory() const { return services_.context.runDirectory; }

    // Every switch to the tab sets the folder again (a remembered one is kept).
    void PrepareSaveFolder() {
        const std::string folder = download::PrepareDownloadFolder(services_.context.resultFolder);
        if (KeepsRememberedFolder(services_.context.controls, tab_.saveFolder)) return;
        tab_.saveFolder->setText(QDir::toNativeSeparators(QString::fromStdString(folder)));
    }

    void AddTask() {
        adder_.Add(list_, tab_.address->text().toStdString(), tab_.fileName->text().toStdString(),
                   tab_.numberedName->isChecked());
        tab_.address->clear();
        tab_.fileName->clear();
    }

    void Import(const QString& path) {
        const auto report =
            download::ImportTaskList(list_, scheduler_, QFile::encodeName(path).toStdString(),
                                     tab_.appendImport->isChecked());
        for (const auto& note : report.notes) AppendLog(WindowText(note));
    }

    void Start() {
        if (scheduler_.Running()) return;
        const auto tool = platform::LocateTool(RunDirectory(), platform::ToolUse::Processing);
        if (!tool.Found()) {
            return services_.notify({platform::MissingToolMessage(tool), core::NoticeIcon::Error});
        }
        // The runner keeps the tool it was made with; a tool put in place later is taken up here.
        if (!runner_ || runnerTool_ != tool.path) {
            runner_.reset();
            // The runner looks for finished files under the result folder's download folder.
            runner_ = std::make_unique<download::DownloadRunner>(
                list_, scheduler_, services_.context.controls, services_.context.resultFolder,
                tool.path, Events());
            runnerTool_ = tool.path;
        }
        runner_->Start();
    }

    // Sets the stop request and ends the tool's whole process group; the chain ends at the end
    // of the row in progress.
    void StopAll() {
        scheduler_.RequestStop();
        if (runner_) runner_->StopAll();
    }

    // Each event arrives on the chain's thread and reaches the widgets as a queued call, which
    // is dropped when the page has gone.
    download::DownloadEvents Events() {
        auto post = [this](auto update) {
            QMetaObject::invokeMethod(this, std::move(update), Qt::QueuedConnection);
        };
        download::DownloadEvents events;
        events.log = [this, post](const std::string& text) {
            post([this, shown = WindowText(text)] { AppendLog(shown); });
        };
        events.mediaInfo = [this, post](const std::string& text) {
            post([this, shown = WindowText(text)] { tab_.mediaInfo->setText(shown); });
        };
        events.progress = [this, post](int position) {
            post([this, position] { tab_.progress->setValue(position); });
        };
        return events;
    }

    // The log box is only ever appended to, and follows its end.
    void AppendLog(const QString& text) {
        QPlainTextEdit& log = *tab_.log;
        QTextCursor end(log.document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
    }

    DownloadTab& tab_;
    ShellServices& services_;
    download::DownloadList list_;
    download::DownloadScheduler scheduler_;
    download::TaskAdder adder_;
    std::unique_ptr<CheckedTableModel> model_;
    std::string runnerTool_;
    std::unique_ptr<download::DownloadRunner> runner_;
};

}  // namespace

void WireDownload(MainWindow& window, ShellServices& services) {
    new DownloadPage(window, services);
}

}  // namespace vantaro::shell
