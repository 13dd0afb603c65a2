#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "core/processing_list.h"

namespace vantaro::shell {

// The Qt view's window on the core's processing list. The list changes on worker threads; each
// change is noted here and one queued flush per event-loop turn tells the view: changed cells
// are repainted one by one, a changed row set resets the model. Cells are always read through
// the list, which gives the empty text for a row that has gone since the view last counted.
class ProcessingListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    ProcessingListModel(core::ProcessingList& list, QObject* parent = nullptr);
    ~ProcessingListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    core::ProcessingList& List() { return list_; }

  private:
    struct Pending;
    // GUI thread.
    void Flush();

    core::ProcessingList& list_;
    int rows_ = 0;  // changed only when a reset is handled
    // Shared with the list's listener, which may still be running on a worker thread while
    // this model goes away.
    std::shared_ptr<Pending> pending_;
};

}  // namespace vantaro::shell
