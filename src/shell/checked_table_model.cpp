#include "shell/checked_table_model.h"

#include <QCoreApplication>

#include "shell/interface_language.h"

#include <mutex>
#include <set>
#include <utility>

namespace vantaro::shell {

namespace {
// Beyond this many changed cells in one turn, one repaint of everything is cheaper.
constexpr size_t kMaxDirtyCells = 2048;
}  // namespace

struct CheckedTableModel::Pending {
    std::mutex mutex;
    CheckedTableModel* model = nullptr;  // null once the model has gone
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

CheckedTableModel::CheckedTableModel(std::unique_ptr<TableSource> source, QStringList headers,
                                     QObject* parent)
    : QAbstractTableModel(parent),
      source_(std::move(source)),
      headers_(std::move(headers)),
      pending_(std::make_shared<Pending>()) {
    pending_->model = this;
    rows_ = source_->RowCount();
    source_->SetListener(
        [pending = pending_](const core::ListChange& change) { pending->Note(change); });
}

CheckedTableModel::~CheckedTableModel() {
    source_->SetListener({});
    std::lock_guard lock(pending_->mutex);
    pending_->model = nullptr;
}

void CheckedTableModel::Flush() {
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
        rows_ = source_->RowCount();
        endResetModel();
        return;
    }
    if (rows_ == 0) return;
    if (everything) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        return;
    }
    for (const auto& [row, column] : cells) {
        if (row < 0 || row >= rows_) continue;
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell);
    }
}

int CheckedTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int CheckedTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant CheckedTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        // Cells keep the program's own texts. Only the status, the last column, is the program's
        // word and is shown in the interface language; names, paths and figures are the user's
        // data or the tool's and are shown as they are (a row named like a caption stays so).
        const std::string cell = source_->Cell(index.row(), index.column());
        if (index.column() == columnCount() - 1) return Shown(cell);
        return QString::fromStdString(cell);
    }
    if (role == Qt::TextAlignmentRole) {
        const auto alignment = alignments_.constFind(index.column());
        if (alignment != alignments_.constEnd()) {
            return (*alignment | Qt::AlignVCenter).toInt();
        }
        return {};
    }
    if (role == Qt::CheckStateRole && index.column() == 0) {
        return source_->Checked(index.row()) ? Qt::Checked : Qt::Unchecked;
    }
    // The row's note (why it failed), its warnings and its results are the tooltip of its last
    // column, the status: what the row's batch made of it.
    if (role == Qt::ToolTipRole && index.column() == columnCount() - 1) {
        QStringList lines;
        const std::string note = source_->Note(index.row());
        if (!note.empty()) lines << QString::fromStdString(note);
        for (const auto& warning : source_->Warnings(index.row())) {
            lines << Shown(QStringLiteral("提醒：")) + QString::fromStdString(warning);
        }
        for (const auto& output : source_->Outputs(index.row())) {
            lines << Shown(QStringLiteral("结果：")) + QString::fromStdString(output);
        }
        if (!lines.isEmpty()) return lines.join(QLatin1Char('\n'));
    }
    return {};
}

bool CheckedTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0) return false;
    source_->SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags CheckedTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant CheckedTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section < 0 || section >= headers_.size()) return {};
    return Shown(headers_[section]);
}

void CheckedTableModel::SetColumnAlignment(int column, Qt::Alignment alignment) {
    alignments_.insert(column, alignment);
}

QStringList CheckedTableModel::HeaderTexts(const std::string_view* headers, int count) {
    QStringList texts;
    for (int column = 0; column < count; ++column) {
        texts.push_back(QString::fromUtf8(headers[column].data(),
                                          static_cast<qsizetype>(headers[column].size())));
    }
    return texts;
}

}  // namespace vantaro::shell
