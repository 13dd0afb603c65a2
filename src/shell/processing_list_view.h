#pragma once

#include <QMenu>
#include <QTableView>
#include <functional>

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::shell {

class ProcessingListModel;

// The processing list `超级列表框_主页`: the rows of the core's list, its context menu "菜单"
// with the list commands, Delete for the checked rows and Ctrl+A to check them all. Every
// command works while a batch runs; workers address rows by index, as they always have.
class ProcessingListView : public QTableView {
    Q_OBJECT
  public:
    ProcessingListView(core::ProcessingContext& context, QWidget* parent);

    QMenu* ContextMenu() const { return menu_; }
    // The selected row, -1 when none.
    int CurrentRow() const;
    // "清空列表": given by the list's owner, which orders it with the listings it has asked for
    // and gives the rows' memory back.
    std::function<void()> clearRows;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildMenu();
    void CopyCell(int column);
    // The designed widths, widened where the font needs it (captions, IDs of six figures), with
    // the room left over or missing taken up by the path and name columns. Stops once the user
    // has sized a column by hand.
    void FitColumns();

    core::ProcessingContext& context_;
    ProcessingListModel* model_;
    QMenu* menu_;
    bool fitting_ = false;
    bool sizedByHand_ = false;
};

}  // namespace vantaro::shell
