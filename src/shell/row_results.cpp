#include "shell/row_results.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "core/processing_context.h"
#include "shell/file_manager.h"
#include "shell/main_window.h"
#include "shell/notice_box.h"
#include "shell/processing_tab.h"
#include "shell/row_batch_start.h"
#include "shell/shell_services.h"

namespace vantaro::shell {

namespace {

// The start button of the operation page shown; null on a page without an operation.
QPushButton* StartOfPageShown(ProcessingTab& tab) {
    QWidget* page = tab.operations->currentWidget();
    if (page == tab.conversion) return tab.conversion->start;
    if (page == tab.subtitle) return tab.subtitle->start;
    if (page == tab.watermark) return tab.watermark->start;
    if (page == tab.removal) return tab.removal->start;
    if (page == tab.clip) return tab.clip->start;
    if (page == tab.effects) return tab.effects->start;
    if (page == tab.pip) return tab.pip->start;
    return nullptr;
}

void Say(MainWindow& window, const QString& text, core::NoticeIcon icon) {
    ShowNotice(&window, {text.toStdString(), icon});
}

void ShowResult(MainWindow& window) {
    core::ProcessingList& list = window.processing->Context().list;
    const int row = window.processing->list->CurrentRow();
    if (row < 0) return Say(window, QStringLiteral("请先选中一行"), core::NoticeIcon::Information);
    QStringList files;
    for (const auto& path : list.Outputs(row)) files << QString::fromStdString(path);
    QPointer<MainWindow> guard(&window);
    file_manager::ShowItems(files, [guard](const file_manager::Outcome& outcome) {
        if (guard && !outcome.shown) Say(*guard, outcome.reason, core::NoticeIcon::Warning);
    });
}

}  // namespace

void RetryFailedRows(MainWindow& window, ShellServices& services) {
    core::ProcessingContext& context = services.context;
    if (RefuseWhileBatchRuns(services)) return;
    QPushButton* start = StartOfPageShown(*window.processing);
    if (!start) {
        return Say(window, QStringLiteral("请先选择要重试的功能页"), core::NoticeIcon::Information);
    }
    std::vector<int> rows;
    for (int row = 0; row < context.list.RowCount(); ++row) {
        const std::string status = context.list.Cell(row, core::kStatus);
        if (status == core::status::kFailed || status == core::status::kStopped) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        return Say(window, QStringLiteral("没有失败或已停止的行"), core::NoticeIcon::Information);
    }
    // The page's own start, its checks, the planner and the journal included, over these rows
    // only: they are the batch's rows from now. A start that was refused leaves them unpinned.
    const unsigned pin = context.list.PinBatchRows(rows);
    const unsigned batches = context.tally.Batches();
    start->click();
    if (context.tally.Batches() == batches) context.list.UnpinBatch(pin);
}

void WireRowResults(MainWindow& window, ShellServices& services) {
    QMenu* menu = window.processing->list->ContextMenu();
    menu->addSeparator();
    QAction* retry = menu->addAction(QStringLiteral("重试失败的行"));
    retry->setObjectName(QStringLiteral("菜单_重试失败的行"));
    QObject::connect(retry, &QAction::triggered, &window,
                     [&window, &services] { RetryFailedRows(window, services); });
    QAction* show = menu->addAction(QStringLiteral("打开所在位置"));
    show->setObjectName(QStringLiteral("菜单_打开所在位置"));
    QObject::connect(show, &QAction::triggered, &window, [&window] { ShowResult(window); });
}

}  // namespace vantaro::shell
