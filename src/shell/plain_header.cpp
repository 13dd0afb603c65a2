#include "shell/plain_header.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>

#include "shell/interface_language.h"

namespace vantaro::shell {

PlainHeader::PlainHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As a table view's own header: a click on a caption picks its column.
    setSectionsClickable(true);
    setHighlightSections(false);
}

void PlainHeader::setModel(QAbstractItemModel* model) {
    measured_.clear();
    for (const auto& connection : forgetOnChange_) disconnect(connection);
    forgetOnChange_.clear();
    QHeaderView::setModel(model);
    if (!model) return;
    const auto forget = [this] { measured_.clear(); };
    forgetOnChange_ = {connect(model, &QAbstractItemModel::headerDataChanged, this, forget),
                       connect(model, &QAbstractItemModel::modelReset, this, forget),
                       connect(model, &QAbstractItemModel::layoutChanged, this, forget),
                       connect(model, &QAbstractItemModel::columnsInserted, this, forget),
                       connect(model, &QAbstractItemModel::columnsRemoved, this, forget),
                       connect(model, &QAbstractItemModel::columnsMoved, this, forget)};
}

void PlainHeader::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LanguageChange) {
        measured_.clear();
    }
    QHeaderView::changeEvent(event);
}

QSize PlainHeader::sectionSizeFromContents(int logicalIndex) const {
    const auto index = static_cast<std::size_t>(logicalIndex);
    if (logicalIndex >= 0 && index < measured_.size() && measured_[index].isValid()) {
        return measured_[index];
    }
    ensurePolished();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.fontMetrics = fontMetrics();
    if (model()) {
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    }
    const QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    if (logicalIndex >= 0) {
        if (index >= measured_.size()) measured_.resize(index + 1);
        measured_[index] = size;
    }
    return size;
}

int PlainHeader::CaptionWidth(int logicalIndex) const {
    if (!model()) return 0;
    const QString caption =
        model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    return fontMetrics().horizontalAdvance(caption) + 2 * margin + 6;
}

void SetColumnWidths(QTableView* list, const int* designed, int count,
                     std::span<const std::string_view> lastColumnTexts) {
    auto* header = dynamic_cast<PlainHeader*>(list->horizontalHeader());
    // A cell's text stands between these margins on either side.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    int total = 0;
    for (int column = 0; column < count; ++column) {
        int width = std::max(designed[column], header ? header->CaptionWidth(column) : 0);
        if (column == count - 1) {
            for (std::string_view text : lastColumnTexts) {
                width = std::max(
                    width, list->fontMetrics().horizontalAdvance(Shown(text)) + 2 * margin + 2);
            }
        }
        list->setColumnWidth(column, width);
        total += list->columnWidth(column);
    }
    list->setMinimumWidth(total + 2 * list->frameWidth() +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
}

}  // namespace vantaro::shell
