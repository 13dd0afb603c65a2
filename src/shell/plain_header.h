#pragma once

#include <QHeaderView>
#include <QTableView>
#include <span>
#include <string_view>
#include <vector>

namespace vantaro::shell {

// A list's column captions, drawn and measured in the list's own font. Qt measures every caption
// in bold, and a table view draws the captions of a selected row's columns in bold; with Chinese
// captions that opens the bold face of the CJK font, megabytes of it, for a look the lists do not
// need: their columns have fixed widths and a whole row is selected at a time.
class PlainHeader final : public QHeaderView {
  public:
    explicit PlainHeader(QWidget* parent);

    // The least width that shows the column's caption whole, in the list's font.
    int CaptionWidth(int logicalIndex) const;

    void setModel(QAbstractItemModel* model) override;

  protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent* event) override;

  private:
    // The sizes measured, by section, until the font, the style, the language or a caption
    // changes: Qt asks for them again at every change of the list's geometry, and each asks the
    // translation and the style anew.
    mutable std::vector<QSize> measured_;
    std::vector<QMetaObject::Connection> forgetOnChange_;
};

// Sets the list's column widths to the designed ones, widened where a caption needs more room (a
// larger font, a longer translation) and, for the last column, where one of `lastColumnTexts`
// (the program's own words, such as statuses) needs it in the interface language; and keeps the
// list wide enough to show them all side by side, with room for its scroll bar once rows fill it.
void SetColumnWidths(QTableView* list, const int* designed, int count,
                     std::span<const std::string_view> lastColumnTexts = {});

}  // namespace vantaro::shell
