#pragma once

#include <QHeaderView>

namespace vantaro::shell {

// A list's column captions, drawn and measured in the list's own font. Qt measures every caption
// in bold, and a table view draws the captions of a selected row's columns in bold; with Chinese
// captions that opens the bold face of the CJK font, megabytes of it, for a look the lists do not
// need: their columns have fixed widths and a whole row is selected at a time.
class PlainHeader final : public QHeaderView {
  public:
    explicit PlainHeader(QWidget* parent);

  protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

}  // namespace vantaro::shell
