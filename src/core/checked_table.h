#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro::core {

// What changed, for views that mirror a table. Rows: the row set itself changed (count or
// order); Cell: one cell; Check: one row's check box.
struct ListChange {
    enum class Kind { Rows, Cell, Check } kind = Kind::Rows;
    int row = -1;
    int column = -1;
};

// One row of a table: its text cells, its check box, and a note that is no cell: why the row
// ended when it did not succeed (shown with the row's last column, its status).
template <int Columns>
struct TableRow {
    std::array<std::string, Columns> cells;
    bool checked = false;
    std::string note;
};

// A list of text rows with check boxes that workers write from their own threads while the
// window reads and edits it. Rows are addressed by zero-based index; every operation takes one
// short lock, and a write to a row that no longer exists is dropped. Listeners are called after
// the lock is released, on the thread that made the change (a window turns them into queued
// repaints).
template <int Columns>
class CheckedTable {
  public:
    static constexpr int kColumns = Columns;
    using Row = TableRow<Columns>;
    using Listener = std::function<void(const ListChange&)>;

    void SetListener(Listener listener) {
        std::lock_guard lock(listenerMutex_);
        listener_ = std::move(listener);
    }

    int RowCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(rows_.size());
    }
    // The empty text for a row or column that does not exist.
    std::string Cell(int row, int column) const {
        std::lock_guard lock(mutex_);
        return Exists(row) && IsColumn(column) ? rows_[row].cells[column] : std::string{};
    }
    // False when the row does not exist (deleted while a worker still addressed it).
    bool SetCell(int row, int column, std::string text) {
        {
            std::lock_guard lock(mutex_);
            if (!Exists(row) || !IsColumn(column)) return false;
            auto& cell = rows_[row].cells[column];
            if (cell == text) return true;
            cell = std::move(text);
        }
        Notify({ListChange::Kind::Cell, row, column});
        return true;
    }
    std::string Note(int row) const {
        std::lock_guard lock(mutex_);
        return Exists(row) ? rows_[row].note : std::string{};
    }
    // Views are told of it as a change of the last column, which shows it.
    bool SetNote(int row, std::string text) {
        {
            std::lock_guard lock(mutex_);
            if (!Exists(row)) return false;
            if (rows_[row].note == text) return true;
            rows_[row].note = std::move(text);
        }
        Notify({ListChange::Kind::Cell, row, Columns - 1});
        return true;
    }
    bool Checked(int row) const {
        std::lock_guard lock(mutex_);
        return Exists(row) && rows_[row].checked;
    }
    void SetChecked(int row, bool checked) {
        {
            std::lock_guard lock(mutex_);
            if (!Exists(row)) return;
            rows_[row].checked = checked;
        }
        Notify({ListChange::Kind::Check, row, -1});
    }
    Row RowAt(int row) const {
        std::lock_guard lock(mutex_);
        return Exists(row) ? rows_[row] : Row{};
    }
    std::vector<Row> Rows() const {
        std::lock_guard lock(mutex_);
        return rows_;
    }
    // Every row, moved out: the table is left empty. For the end of a run, when the rows are
    // only printed, so that a long list is not held twice.
    std::vector<Row> TakeRows() {
        std::vector<Row> taken;
        Change([&] { taken.swap(rows_); });
        return taken;
    }

    void ReplaceAll(std::vector<Row> rows) {
        Change([&] { rows_ = std::move(rows); });
    }
    void AppendRow(Row row) {
        Change([&] { rows_.push_back(std::move(row)); });
    }
    void AppendRows(std::vector<Row> rows) {
        if (rows.empty()) return;
        Change([&] { std::move(rows.begin(), rows.end(), std::back_inserter(rows_)); });
    }
    void DeleteRow(int row) {
        Change([&] {
            if (Exists(row)) rows_.erase(rows_.begin() + row);
        });
    }
    void Clear() { ReplaceAll({}); }
    void ClearColumn(int column) {
        if (!IsColumn(column)) return;
        Change([&] {
            for (auto& row : rows_) row.cells[column].clear();
        });
    }
    void CheckAll() {
        Change([&] {
            for (auto& row : rows_) row.checked = true;
        });
    }
    void InvertChecks() {
        Change([&] {
            for (auto& row : rows_) row.checked = !row.checked;
        });
    }
    // Deletes every checked row; the others keep their order, as deleting from the last row up
    // would leave them. Returns how many went.
    int DeleteChecked() {
        int deleted = 0;
        Change([&] {
            auto kept = std::remove_if(rows_.begin(), rows_.end(),
                                       [](const Row& row) { return row.checked; });
            deleted = static_cast<int>(rows_.end() - kept);
            rows_.erase(kept, rows_.end());
        });
        return deleted;
    }

  private:
    static bool IsColumn(int column) { return column >= 0 && column < Columns; }
    bool Exists(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }

    template <typename Edit>
    void Change(Edit&& edit) {
        {
            std::lock_guard lock(mutex_);
            edit();
        }
        Notify({});
    }
    void Notify(const ListChange& change) const {
        Listener listener;
        {
            std::lock_guard lock(listenerMutex_);
            listener = listener_;
        }
        if (listener) listener(change);
    }

    mutable std::mutex mutex_;
    std::vector<Row> rows_;
    mutable std::mutex listenerMutex_;
    Listener listener_;
};

}  // namespace vantaro::core
