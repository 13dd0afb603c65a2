#pragma once

#include "core/processing_list.h"
#include "shell/checked_table_model.h"

namespace vantaro::shell {

// The processing list `超级列表框_主页` as the view sees it.
class ProcessingListModel : public CheckedTableModel {
  public:
    explicit ProcessingListModel(core::ProcessingList& list, QObject* parent = nullptr)
        : CheckedTableModel(list, core::kColumnHeaders, parent), list_(list) {
        for (int column : {core::kDuration, core::kProgress, core::kStatus}) {
            SetColumnAlignment(column, Qt::AlignHCenter);
        }
    }

    core::ProcessingList& List() { return list_; }

  private:
    core::ProcessingList& list_;
};

}  // namespace vantaro::shell
