#include "shell/processing_list_model.h"

#include <mutex>
#include <set>
#include <utility>

namespace vantaro::shell {

namespace {
// Beyond this many changed cells in one turn, one repaint of everything is cheaper.
constexpr size_t kMaxDirtyCells = 2048;
}  // namespace

struct ProcessingListModel::Pending {
    std::mutex mutex;
    ProcessingListModel* model = nullptr;  // null once the model has gone
    bool flushQueued = false;
    bool reset = false;
    bool everything = false;
    std::set<std::pair<int, int>> cells;

    void Note(const core::ListChange& change) {
        std::lock_guard lock(mutex);
        if (!model) return;
        switch (change.kind) {
            case core::ListChange::Kind::Rows:
                reset = true;
                break;
            case core::ListChange::Kind::Cell:
            case core::ListChange::Kind::Check:
                if (cells.size() >= kMaxDirtyCells) {
                    everything = true;
                } else {
                    cells.emplace(change.row, std::max(change.column, 0));
                }
                break;
        }
        if (flushQueued) return;
        flushQueued = true;
        QMetaObject::invokeMethod(
            model, [m = model] { m->Flush(); }, Qt::QueuedConnection);
    }
};

ProcessingListModel::ProcessingListModel(core::ProcessingList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), pending_(std::make_shared<Pending>()) {
    pending_->model = this;
    rows_ = list_.RowCount();
    list_.SetListener(
        [pending = pending_](const core::ListChange& change) { pending->Note(change); });
}

ProcessingListModel::~ProcessingListModel() {
    list_.SetListener({});
    std::lock_guard lock(pending_->mutex);
    pending_->model = nullptr;
}

void ProcessingListModel::Flush() {
    bool reset = false;
    bool everything = false;
    std::set<std::pair<int, int>> cells;
    {
        std::lock_guard lock(pending_->mutex);
        pending_->flushQueued = false;
        std::swap(reset, pending_->reset);
        std::swap(everything, pending_->everything);
        cells.swap(pending_->cells);
    }
    if (reset) {
        beginResetModel();
        rows_ = list_.RowCount();
        endResetModel();
        return;
    }
    if (rows_ == 0) return;
    if (everything) {
        emit dataChanged(index(0, 0), index(rows_ - 1, core::kColumnCount - 1));
        return;
    }
    for (const auto& [row, column] : cells) {
        if (row < 0 || row >= rows_) continue;
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell);
    }
}

int ProcessingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ProcessingListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : core::kColumnCount;
}

QVariant ProcessingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        return QString::fromStdString(list_.Cell(index.row(), index.column()));
    }
    if (role == Qt::CheckStateRole && index.column() == core::kId) {
        return list_.Checked(index.row()) ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

bool ProcessingListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != core::kId) return false;
    list_.SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ProcessingListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == core::kId) result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant ProcessingListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section < 0 || section >= core::kColumnCount) return {};
    const auto header = core::kColumnHeaders[static_cast<size_t>(section)];
    return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
}

}  // namespace vantaro::shell
