#include "shell/plain_header.h"

#include <QEvent>
#include <QStyleOptionHeader>
#include <algorithm>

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

void SetColumnWidths(QTableView* list, const int* designed, int count) {
    auto* header = dynamic_cast<PlainHeader*>(list->horizontalHeader());
    for (int column = 0; column < count; ++column) {
        const int caption = header ? header->CaptionWidth(column) : 0;
        list->setColumnWidth(column, std::max(designed[column], caption));
    }
}

}  // namespace vantaro::shell
