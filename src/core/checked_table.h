#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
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

// One row of a table: its text cells, its check box, and what is no cell: a note (why the row
// ended when it did not succeed, shown with the row's last column, its status), the paths its
// last batch committed (after any " (n)"), and the warnings of a row that succeeded all the
// same (a stream the container could not carry, a short input).
template <int Columns>
struct TableRow {
    std::array<std::string, Columns> cells;
    bool checked = false;
    std::string note;
    std::vector<std::string> outputs;
    std::vector<std::string> warnings;
};

// A list of text rows with check boxes that workers write from their own threads while the
// window reads and edits it. Rows are addressed by zero-based index; every operation takes one
// short lock, and a write to a row that no longer exists is dropped. Listeners are called after
// the lock is released, on the thread that made the change (a window turns them into queued
// repaints).
//
// A batch addresses its rows differently: PinBatch fixes the rows as they are at its start, and
// the Batch* operations reach row N of the batch wherever that row now stands, so the user may
// delete, drop or add rows while the batch runs without a worker's updates landing on another
// row. A row that left the list stays the batch's own (its worker reads and writes it unseen)
// until UnpinBatch. Without a pinned batch, the Batch* operations address rows by index.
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
        return CellOf(Find(row), column);
    }
    // False when the row does not exist (deleted while a worker still addressed it).
    bool SetCell(int row, int column, std::string text) {
        return WriteCell([&] { return Find(row); }, column, std::move(text));
    }
    std::string Note(int row) const {
        std::lock_guard lock(mutex_);
        const Slot* slot = Find(row);
        return slot ? slot->row.note : std::string{};
    }
    // Views are told of it as a change of the last column, which shows it.
    bool SetNote(int row, std::string text) {
        return WriteNote([&] { return Find(row); }, std::move(text));
    }
    bool Checked(int row) const {
        std::lock_guard lock(mutex_);
        const Slot* slot = Find(row);
        return slot && slot->row.checked;
    }
    void SetChecked(int row, bool checked) {
        int index = -1;
        {
            std::lock_guard lock(mutex_);
            Slot* slot = Find(row);
            if (!slot) return;
            slot->row.checked = checked;
            index = slot->index;
        }
        Notify({ListChange::Kind::Check, index, -1});
    }
    Row RowAt(int row) const {
        std::lock_guard lock(mutex_);
        const Slot* slot = Find(row);
        return slot ? slot->row : Row{};
    }
    std::vector<Row> Rows() const {
        std::lock_guard lock(mutex_);
        std::vector<Row> rows;
        rows.reserve(rows_.size());
        for (const auto& slot : rows_) rows.push_back(slot->row);
        return rows;
    }
    // Every row, moved out: the table is left empty. For the end of a run, when the rows are
    // only printed, so that a long list is not held twice.
    std::vector<Row> TakeRows() {
        std::vector<Row> taken;
        Change([&] {
            taken.reserve(rows_.size());
            for (auto& slot : rows_) taken.push_back(std::move(slot->row));
            rows_.clear();
        });
        return taken;
    }

    void ReplaceAll(std::vector<Row> rows) {
        // Made and let go outside the lock: a reader (the window's view, painting) waits only
        // for the swap, not for 100,000 rows to be built or freed.
        std::vector<std::shared_ptr<Slot>> fresh;
        fresh.reserve(rows.size());
        for (auto& row : rows) fresh.push_back(MakeSlot(std::move(row)));
        Change([&] { rows_.swap(fresh); });
    }
    void AppendRow(Row row) {
        {
            std::lock_guard lock(mutex_);
            rows_.push_back(MakeSlot(std::move(row)));
            rows_.back()->index = static_cast<int>(rows_.size()) - 1;
        }
        Notify({});
    }
    void AppendRows(std::vector<Row> rows) {
        if (rows.empty()) return;
        {
            std::lock_guard lock(mutex_);
            rows_.reserve(rows_.size() + rows.size());
            for (auto& row : rows) {
                rows_.push_back(MakeSlot(std::move(row)));
                rows_.back()->index = static_cast<int>(rows_.size()) - 1;
            }
        }
        Notify({});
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
            for (auto& slot : rows_) slot->row.cells[column].clear();
        });
    }
    // ClearColumn of the batch's rows only (every row while none are pinned).
    void ClearBatchColumn(int column) {
        if (!IsColumn(column)) return;
        Change([&] {
            for (auto& slot : batch_.empty() ? rows_ : batch_) slot->row.cells[column].clear();
        });
    }
    // What the row's batch committed and warned of (empty for a row that does not exist).
    std::vector<std::string> Outputs(int row) const {
        std::lock_guard lock(mutex_);
        const Slot* slot = Find(row);
        return slot ? slot->row.outputs : std::vector<std::string>{};
    }
    std::vector<std::string> Warnings(int row) const {
        std::lock_guard lock(mutex_);
        const Slot* slot = Find(row);
        return slot ? slot->row.warnings : std::vector<std::string>{};
    }
    void CheckAll() {
        Change([&] {
            for (auto& slot : rows_) slot->row.checked = true;
        });
    }
    void InvertChecks() {
        Change([&] {
            for (auto& slot : rows_) slot->row.checked = !slot->row.checked;
        });
    }
    // Deletes every checked row; the others keep their order, as deleting from the last row up
    // would leave them. Returns how many went.
    int DeleteChecked() {
        int deleted = 0;
        Change([&] {
            auto kept = std::remove_if(rows_.begin(), rows_.end(),
                                       [](const auto& slot) { return slot->row.checked; });
            deleted = static_cast<int>(rows_.end() - kept);
            rows_.erase(kept, rows_.end());
        });
        return deleted;
    }

    // The rows as they are now become the batch's rows 0, 1, ... until UnpinBatch with the
    // number returned here (a later batch may have pinned its own rows by then).
    unsigned PinBatch() {
        std::lock_guard lock(mutex_);
        batch_ = rows_;
        return ++pins_;
    }
    // Only the rows at these list indices, in this order, become the batch's rows 0, 1, ...
    // (indices that name no row are left out); a batch started now runs these instead of every
    // row. Pinning none pins nothing.
    unsigned PinBatchRows(const std::vector<int>& indices) {
        std::lock_guard lock(mutex_);
        batch_.clear();
        for (int index : indices) {
            if (Exists(index)) batch_.push_back(rows_[index]);
        }
        if (batch_.empty()) return 0;
        return ++pins_;
    }
    // The pin of the rows pinned now; 0 when none are.
    unsigned PinnedBatch() const {
        std::lock_guard lock(mutex_);
        return batch_.empty() ? 0 : pins_;
    }
    void UnpinBatch(unsigned pin) {
        std::lock_guard lock(mutex_);
        if (pin == pins_) batch_.clear();
    }
    int BatchRowCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(batch_.empty() ? rows_.size() : batch_.size());
    }
    std::string BatchCell(int row, int column) const {
        std::lock_guard lock(mutex_);
        return CellOf(FindBatch(row), column);
    }
    // False when the row is not the batch's. A row that left the list is written unseen.
    bool SetBatchCell(int row, int column, std::string text) {
        return WriteCell([&] { return FindBatch(row); }, column, std::move(text));
    }
    std::string BatchNote(int row) const {
        std::lock_guard lock(mutex_);
        const Slot* slot = FindBatch(row);
        return slot ? slot->row.note : std::string{};
    }
    bool SetBatchNote(int row, std::string text) {
        return WriteNote([&] { return FindBatch(row); }, std::move(text));
    }
    // A path the batch's row committed; a row starting again forgets the earlier ones.
    bool AddBatchOutput(int row, std::string path) {
        return WriteExtra([&] { return FindBatch(row); },
                          [&](Row& r) { r.outputs.push_back(std::move(path)); });
    }
    // A warning of the batch's row, once: the same text twice is kept once.
    bool AddBatchWarning(int row, std::string text) {
        return WriteExtra(
            [&] { return FindBatch(row); },
            [&](Row& r) {
                if (std::find(r.warnings.begin(), r.warnings.end(), text) == r.warnings.end()) {
                    r.warnings.push_back(std::move(text));
                }
            });
    }
    // Forgets the batch row's outputs and warnings of an earlier run.
    bool ForgetBatchResults(int row) {
        return WriteExtra([&] { return FindBatch(row); },
                          [](Row& r) {
                              r.outputs.clear();
                              r.warnings.clear();
                          });
    }
    bool BatchChecked(int row) const {
        std::lock_guard lock(mutex_);
        const Slot* slot = FindBatch(row);
        return slot && slot->row.checked;
    }
    Row BatchRowAt(int row) const {
        std::lock_guard lock(mutex_);
        const Slot* slot = FindBatch(row);
        return slot ? slot->row : Row{};
    }
    // Where the batch's row stands in the list now; -1 when it has left the list.
    int ListIndexOfBatchRow(int row) const {
        std::lock_guard lock(mutex_);
        const Slot* slot = FindBatch(row);
        return slot ? slot->index : -1;
    }
    // The batch's number of the row at this list index; -1 when that row is not the batch's.
    int BatchRowOfListIndex(int index) const {
        std::lock_guard lock(mutex_);
        if (batch_.empty()) return Exists(index) ? index : -1;
        const Slot* slot = Find(index);
        for (std::size_t i = 0; slot && i < batch_.size(); ++i) {
            if (batch_[i].get() == slot) return static_cast<int>(i);
        }
        return -1;
    }

  private:
    // A row and where it stands in the list (-1 once it has left it). Shared, so that a pinned
    // batch keeps a row that the list has dropped.
    struct Slot {
        Row row;
        int index = -1;
    };

    static bool IsColumn(int column) { return column >= 0 && column < Columns; }
    bool Exists(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }
    Slot* Find(int row) const { return Exists(row) ? rows_[row].get() : nullptr; }
    Slot* FindBatch(int row) const {
        if (batch_.empty()) return Find(row);
        return row >= 0 && row < static_cast<int>(batch_.size()) ? batch_[row].get() : nullptr;
    }
    static std::shared_ptr<Slot> MakeSlot(Row row) {
        return std::make_shared<Slot>(Slot{std::move(row), -1});
    }
    static std::string CellOf(const Slot* slot, int column) {
        return slot && IsColumn(column) ? slot->row.cells[column] : std::string{};
    }

    template <typename Locate>
    bool WriteCell(Locate locate, int column, std::string text) {
        int index = -1;
        {
            std::lock_guard lock(mutex_);
            Slot* slot = locate();
            if (!slot || !IsColumn(column)) return false;
            auto& cell = slot->row.cells[column];
            if (cell == text) return true;
            cell = std::move(text);
            index = slot->index;
        }
        if (index >= 0) Notify({ListChange::Kind::Cell, index, column});
        return true;
    }
    template <typename Locate>
    bool WriteNote(Locate locate, std::string text) {
        int index = -1;
        {
            std::lock_guard lock(mutex_);
            Slot* slot = locate();
            if (!slot) return false;
            if (slot->row.note == text) return true;
            slot->row.note = std::move(text);
            index = slot->index;
        }
        if (index >= 0) Notify({ListChange::Kind::Cell, index, Columns - 1});
        return true;
    }

    // Outputs and warnings are shown with the status, as the note is.
    template <typename Locate, typename Edit>
    bool WriteExtra(Locate locate, Edit edit) {
        int index = -1;
        {
            std::lock_guard lock(mutex_);
            Slot* slot = locate();
            if (!slot) return false;
            edit(slot->row);
            index = slot->index;
        }
        if (index >= 0) Notify({ListChange::Kind::Cell, index, Columns - 1});
        return true;
    }

    // Every change of the row set renumbers the rows; a row that left gets -1, so that the
    // batch's writes to it reach no view.
    template <typename Edit>
    void Change(Edit&& edit) {
        {
            std::lock_guard lock(mutex_);
            for (auto& slot : batch_) slot->index = -1;
            edit();
            for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->index = static_cast<int>(i);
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
    std::vector<std::shared_ptr<Slot>> rows_;
    std::vector<std::shared_ptr<Slot>> batch_;
    unsigned pins_ = 0;
    mutable std::mutex listenerMutex_;
    Listener listener_;
};

}  // namespace vantaro::core
