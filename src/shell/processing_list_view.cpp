#include "shell/processing_list_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <algorithm>

#include "core/list_commands.h"
#include "core/processing_context.h"
#include "shell/interface_language.h"
#include "shell/plain_header.h"
#include "shell/processing_list_model.h"

namespace vantaro::shell {

namespace {
// Column widths of the window definition, in pixels.
constexpr int kColumnWidths[core::kColumnCount] = {50, 135, 195, 80, 80, 50, 100, 100};
// The widest ID the list is made for: a folder of 100,000 videos.
constexpr char kWidestId[] = "100000";
// The path and name columns give up room down to this share of their designed width.
constexpr double kLeastShare = 0.6;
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
    // The last column does not stretch: room goes to the paths and names (FitColumns).
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(10);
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
    FitColumns();
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!fitting_) sizedByHand_ = true;
    });
    BuildMenu();
    // While rows run side by side, the console box follows the row the user picks.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { context_.selectedRow = CurrentRow(); });
}

void ProcessingListView::FitColumns() {
    if (sizedByHand_) return;
    auto* header = static_cast<PlainHeader*>(horizontalHeader());
    int widths[core::kColumnCount];
    int total = 0;
    for (int column = 0; column < core::kColumnCount; ++column) {
        widths[column] = std::max(kColumnWidths[column], header->CaptionWidth(column));
        total += widths[column];
    }
    // The check box, then the ID, with the cell's margins on both sides.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int idNeeds = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                        fontMetrics().horizontalAdvance(QLatin1String(kWidestId)) + 6 * margin;
    total += std::max(0, idNeeds - widths[core::kId]);
    widths[core::kId] = std::max(widths[core::kId], idNeeds);
    // Every status whole, in the interface language and the list's font.
    int statusNeeds = 0;
    for (std::string_view status : core::status::kAll) {
        statusNeeds = std::max(statusNeeds, fontMetrics().horizontalAdvance(Shown(status)));
    }
    statusNeeds += 2 * margin + 2;
    total += std::max(0, statusNeeds - widths[core::kStatus]);
    widths[core::kStatus] = std::max(widths[core::kStatus], statusNeeds);

    const int room = viewport()->width();
    int spare = room - total;
    const int path = widths[core::kVideoPath];
    const int name = widths[core::kFileName];
    if (spare < 0) {
        // Never below a share of the design: a horizontal scroll bar is better than no path.
        const int canGive = static_cast<int>((path + name) * (1.0 - kLeastShare));
        spare = std::max(spare, -canGive);
    }
    const int pathShare = spare * path / (path + name);
    widths[core::kVideoPath] += pathShare;
    widths[core::kFileName] += spare - pathShare;

    fitting_ = true;
    for (int column = 0; column < core::kColumnCount; ++column) {
        setColumnWidth(column, widths[column]);
    }
    fitting_ = false;
}

void ProcessingListView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // The captions are in the interface language by now.
    FitColumns();
}

// The viewport narrows when the vertical scroll bar comes; the columns follow it.
bool ProcessingListView::viewportEvent(QEvent* event) {
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize) FitColumns();
    return handled;
}

void ProcessingListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LanguageChange) {
        FitColumns();
    }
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
    add("清空列表", [this] {
        if (clearRows) clearRows();
    });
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
