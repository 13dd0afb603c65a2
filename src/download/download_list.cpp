#include "download/download_list.h"

#include <algorithm>

namespace vantaro::download {

namespace {
bool IsColumn(int column) {
    return column >= 0 && column < kDownloadColumnCount;
}
}  // namespace

void DownloadList::SetListener(Listener listener) {
    std::lock_guard lock(listenerMutex_);
    listener_ = std::move(listener);
}

void DownloadList::Notify(const core::ListChange& change) const {
    Listener listener;
    {
        std::lock_guard lock(listenerMutex_);
        listener = listener_;
    }
    if (listener) listener(change);
}

int DownloadList::RowCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(rows_.size());
}

std::string DownloadList::Cell(int row, int column) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !IsColumn(column)) return {};
    return rows_[row].cells[column];
}

bool DownloadList::SetCell(int row, int column, std::string text) {
    {
        std::lock_guard lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size()) || !IsColumn(column)) return false;
        auto& cell = rows_[row].cells[column];
        if (cell == text) return true;
        cell = std::move(text);
    }
    Notify({core::ListChange::Kind::Cell, row, column});
    return true;
}

bool DownloadList::Checked(int row) const {
    std::lock_guard lock(mutex_);
    return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[row].checked;
}

void DownloadList::SetChecked(int row, bool checked) {
    {
        std::lock_guard lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size())) return;
        rows_[row].checked = checked;
    }
    Notify({core::ListChange::Kind::Check, row, -1});
}

DownloadTask DownloadList::Row(int row) const {
    std::lock_guard lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    return rows_[row];
}

std::vector<DownloadTask> DownloadList::Rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

void DownloadList::AppendRows(std::vector<DownloadTask> rows) {
    if (rows.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (auto& row : rows) rows_.push_back(std::move(row));
    }
    Notify({});
}

void DownloadList::Clear() {
    {
        std::lock_guard lock(mutex_);
        rows_.clear();
    }
    Notify({});
}

int DownloadList::DeleteChecked() {
    int deleted = 0;
    {
        std::lock_guard lock(mutex_);
        // One pass keeps the unchecked rows in order, as deleting from the last row up would.
        auto kept = std::remove_if(rows_.begin(), rows_.end(),
                                   [](const DownloadTask& row) { return row.checked; });
        deleted = static_cast<int>(rows_.end() - kept);
        rows_.erase(kept, rows_.end());
    }
    if (deleted) Notify({});
    return deleted;
}

void DownloadList::CheckAll() {
    {
        std::lock_guard lock(mutex_);
        for (auto& row : rows_) row.checked = true;
    }
    Notify({});
}

void DownloadList::InvertChecks() {
    {
        std::lock_guard lock(mutex_);
        for (auto& row : rows_) row.checked = !row.checked;
    }
    Notify({});
}

void TaskAdder::Add(DownloadList& list, const std::string& address, const std::string& name,
                    bool randomName) {
    long long counter;
    {
        std::lock_guard lock(mutex_);
        counter = counter_++;
    }
    DownloadTask task;
    // The serial is the row's position once appended; adds come from the window thread alone.
    task.cells[kSerial] = std::to_string(list.RowCount() + 1);
    task.cells[kName] = randomName ? name + std::to_string(counter) : name;
    task.cells[kAddress] = address;
    task.cells[kState] = std::string(download_status::kWaiting);
    list.AppendRows({std::move(task)});
}

}  // namespace vantaro::download
