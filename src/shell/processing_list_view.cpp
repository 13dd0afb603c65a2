#include "shell/processing_list_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>

#include "core/list_commands.h"
#include "core/processing_context.h"
#include "shell/interface_language.h"
#include "shell/plain_header.h"
#include "shell/processing_list_model.h"

namespace vantaro::shell {

namespace {
// Column widths of the window definition, in pixels.
constexpr int kColumnWidths[core::kColumnCount] = {50, 135, 195, 80, 80, 50, 100, 100};
}  // namespace

ProcessingListView::ProcessingListView(core::ProcessingContext& context, QWidget* parent)
    : QTableView(parent),
      context_(context),
      model_(new ProcessingListModel(context.list, this)),
      menu_(new QMenu(QStringLiteral("菜单"), this)) {
    setObjectName(QStringLiteral("超级列表框_主页"));
    setAccessibleName(Shown(QStringLiteral("处理列表")));
    // Tab leaves the list in one press instead of walking its cells; arrows move within it.
    setTabKeyNavigation(false);
    setHorizontalHeader(new PlainHeader(this));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed row heights keep a list of 100,000 rows from measuring every row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setStretchLastSection(true);
    // Workers report the row they worked on from their own threads.
    context_.showRow = [view = QPointer<ProcessingListView>(this)](int row) {
        if (!view) return;
        QMetaObject::invokeMethod(
            view,
            [view, row] {
                if (view) view->scrollTo(view->model()->index(row, 0));
            },
            Qt::QueuedConnection);
    };
    for (int column = 0; column < core::kColumnCount; ++column) {
        setColumnWidth(column, kColumnWidths[column]);
    }
    BuildMenu();
    // While rows run side by side, the console box follows the row the user picks.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { context_.selectedRow = CurrentRow(); });
}

void ProcessingListView::BuildMenu() {
    menu_->setObjectName(QStringLiteral("菜单"));
    auto add = [this](const char* text, auto action) {
        connect(menu_->addAction(QString::fromUtf8(text)), &QAction::triggered, this, action);
    };
    add("全部选中", [this] { core::SelectAllRows(context_.list); });
    add("反向选中", [this] { core::InvertRowChecks(context_.list); });
    add("删除选中", [this] { core::DeleteCheckedRows(context_.list); });
    add("复制M3U8地址", [this] { CopyCell(core::kVideoPath); });
    add("复制文件名称", [this] { CopyCell(core::kFileName); });
    add("复制时长", [this] { CopyCell(core::kDuration); });
    add("清空列表", [this] { core::ClearRows(context_.list); });
    add("停止选中", [this] { core::StopSelected(context_.runner, context_.list, context_.batch); });
    add("全部停止", [this] { core::StopAll(context_.runner, context_.batch); });
}

int ProcessingListView::CurrentRow() const {
    const auto rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ProcessingListView::CopyCell(int column) {
    const std::string text = core::CopyCellText(context_.list, CurrentRow(), column);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void ProcessingListView::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
}

void ProcessingListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        core::DeleteCheckedRows(context_.list);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        core::SelectAllRows(context_.list);
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace vantaro::shell
