#include "shell/plain_header.h"

#include <QStyleOptionHeader>

namespace vantaro::shell {

PlainHeader::PlainHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As a table view's own header: a click on a caption picks its column.
    setSectionsClickable(true);
    setHighlightSections(false);
}

QSize PlainHeader::sectionSizeFromContents(int logicalIndex) const {
    ensurePolished();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.fontMetrics = fontMetrics();
    if (model()) {
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    }
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

}  // namespace vantaro::shell
