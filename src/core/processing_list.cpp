#include "core/processing_list.h"

#include <algorithm>

namespace vantaro::core {

namespace {
bool IsColumn(int column) {
    return column >= 0 && column < kColumnCount;
}
}  // namespace

void ProcessingList::SetListener(Listener listener) {
    std::lock_guard lock(listenerMutex_);
    listener_ = std::move(listener);
}

void ProcessingList::Notify(const ListChange& change) const {
    Listener listener;
    {
        std::lock_guard lock(listenerMutex_);
        listener = listener_;
    }
    if (listener) listener(change);
}

int ProcessingList::RowCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(rows_.size());
}

std::string ProcessingList::Cell(int row, int column) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !IsColumn(column)) return {};
    return rows_[row].cells[column];
}

bool ProcessingList::SetCell(int row, int column, std::string text) {
    {
        std::lock_guard lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size()) || !IsColumn(column)) return false;
        auto& cell = rows_[row].cells[column];
        if (cell == text) return true;
        cell = std::move(text);
    }
    Notify({ListChange::Kind::Cell, row, column});
    return true;
}

bool ProcessingList::Checked(int row) const {
    std::lock_guard lock(mutex_);
    return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[row].checked;
}

void ProcessingList::SetChecked(int row, bool checked) {
    {
        std::lock_guard lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size())) return;
        rows_[row].checked = checked;
    }
    Notify({ListChange::Kind::Check, row, -1});
}

ProcessingTask ProcessingList::Row(int row) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    return rows_[row];
}

std::vector<ProcessingTask> ProcessingList::Rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

void ProcessingList::ReplaceAll(std::vector<ProcessingTask> rows) {
    {
        std::lock_guard lock(mutex_);
        rows_ = std::move(rows);
    }
    Notify({});
}

void ProcessingList::AppendRow(ProcessingTask row) {
    {
        std::lock_guard lock(mutex_);
        rows_.push_back(std::move(row));
    }
    Notify({});
}

void ProcessingList::DeleteRow(int row) {
    {
        std::lock_guard lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size())) return;
        rows_.erase(rows_.begin() + row);
    }
    Notify({});
}

void ProcessingList::Clear() {
    ReplaceAll({});
}

void ProcessingList::ClearColumn(int column) {
    if (!IsColumn(column)) return;
    {
        std::lock_guard lock(mutex_);
        for (auto& row : rows_) row.cells[column].clear();
    }
    Notify({});
}

void ProcessingList::CheckAll() {
    {
        std::lock_guard lock(mutex_);
        for (auto& row : rows_) row.checked = true;
    }
    Notify({});
}

void ProcessingList::InvertChecks() {
    {
        std::lock_guard lock(mutex_);
        for (auto& row : rows_) row.checked = !row.checked;
    }
    Notify({});
}

int ProcessingList::DeleteChecked() {
    int deleted = 0;
    {
        std::lock_guard lock(mutex_);
        // One pass keeps the unchecked rows in order, as deleting from the last row up would.
        auto kept = std::remove_if(rows_.begin(), rows_.end(),
                                   [](const ProcessingTask& row) { return row.checked; });
        deleted = static_cast<int>(rows_.end() - kept);
        rows_.erase(kept, rows_.end());
    }
    if (deleted) Notify({});
    return deleted;
}

}  // namespace vantaro::core
