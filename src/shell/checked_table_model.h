#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/checked_table.h"

namespace vantaro::shell {

// What a view reads and writes of a core::CheckedTable, whatever its column count.
class TableSource {
  public:
    virtual ~TableSource() = default;
    virtual int RowCount() const = 0;
    virtual std::string Cell(int row, int column) const = 0;
    virtual bool Checked(int row) const = 0;
    virtual std::string Note(int row) const = 0;
    virtual std::vector<std::string> Outputs(int row) const = 0;
    virtual std::vector<std::string> Warnings(int row) const = 0;
    virtual void SetChecked(int row, bool checked) = 0;
    virtual void SetListener(std::function<void(const core::ListChange&)> listener) = 0;
};

template <int Columns>
class CheckedTableSource final : public TableSource {
  public:
    explicit CheckedTableSource(core::CheckedTable<Columns>& table) : table_(table) {}
    int RowCount() const override { return table_.RowCount(); }
    std::string Cell(int row, int column) const override { return table_.Cell(row, column); }
    bool Checked(int row) const override { return table_.Checked(row); }
    std::string Note(int row) const override { return table_.Note(row); }
    std::vector<std::string> Outputs(int row) const override { return table_.Outputs(row); }
    std::vector<std::string> Warnings(int row) const override { return table_.Warnings(row); }
    void SetChecked(int row, bool checked) override { table_.SetChecked(row, checked); }
    void SetListener(std::function<void(const core::ListChange&)> listener) override {
        table_.SetListener(std::move(listener));
    }

  private:
    core::CheckedTable<Columns>& table_;
};

// The Qt view's window on one of the core's checked tables (the processing list, the download
// list). The table changes on worker threads; each change is noted here and one queued flush
// per event-loop turn tells the view: changed cells are repainted one by one, a changed row set
// resets the model. The row's note, its warnings and the paths its batch committed are the last
// column's tooltip. Cells are always read through
// the table, which gives the empty text for a
// row that has gone since the view last counted. The first column carries the check boxes.
// The table must outlive the model.
class CheckedTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    template <int Columns>
    CheckedTableModel(core::CheckedTable<Columns>& table,
                      const std::array<std::string_view, std::size_t{Columns}>& headers,
                      QObject* parent = nullptr)
        : CheckedTableModel(std::make_unique<CheckedTableSource<Columns>>(table),
                            HeaderTexts(headers.data(), Columns), parent) {}
    ~CheckedTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Columns are left-aligned unless set otherwise here.
    void SetColumnAlignment(int column, Qt::Alignment alignment);

  private:
    struct Pending;
    CheckedTableModel(std::unique_ptr<TableSource> source, QStringList headers, QObject* parent);
    static QStringList HeaderTexts(const std::string_view* headers, int count);
    // GUI thread.
    void Flush();

    std::unique_ptr<TableSource> source_;
    const QStringList headers_;
    QHash<int, Qt::Alignment> alignments_;
    int rows_ = 0;  // changed only when a reset is handled
    // Shared with the table's listener, which may still be running on a worker thread while
    // this model goes away.
    std::shared_ptr<Pending> pending_;
};

}  // namespace vantaro::shell
