#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vantaro::core {

// Columns of the processing list, in order.
enum Column : int {
    kId = 0,
    kVideoPath = 1,
    kFileName = 2,
    kDuration = 3,
    kProgress = 4,
    kSpeed = 5,
    kFileSize = 6,
    kStatus = 7,
};
inline constexpr int kColumnCount = 8;
inline constexpr std::array<std::string_view, kColumnCount> kColumnHeaders = {
    "ID", "视频目录", "文件名称", "时长", "进度", "速率", "文件大小", "状态"};

// Status texts of the "状态" column.
namespace status {
inline constexpr std::string_view kReady = "准备就绪...";
inline constexpr std::string_view kStarted = "正在转码";
inline constexpr std::string_view kRunning = "正在转码...";
inline constexpr std::string_view kDone = "完成";
inline constexpr std::string_view kUnauthorized = "授权失败";
inline constexpr std::string_view kInvalidData = "数据无效";
inline constexpr std::string_view kNotFound = "地址错误";
inline constexpr std::string_view kFailed = "失败";
inline constexpr std::string_view kStopped = "已停止";
}  // namespace status

// One row: a video and its progress cells, all text, plus the row's check box.
struct ProcessingTask {
    std::array<std::string, kColumnCount> cells;
    bool checked = false;
};

// What changed, for views that mirror the list. Rows: the row set itself changed (count or
// order); Cell: one cell; Check: one row's check box.
struct ListChange {
    enum class Kind { Rows, Cell, Check } kind = Kind::Rows;
    int row = -1;
    int column = -1;
};

// The processing list: the work queue of every local-video operation. Workers address rows by
// zero-based index from their own threads; every operation takes one short lock, and a write to
// a row that no longer exists is dropped. Listeners are called after the lock is released, on
// the thread that made the change.
class ProcessingList {
  public:
    using Listener = std::function<void(const ListChange&)>;
    void SetListener(Listener listener);

    int RowCount() const;
    // The empty text for a row or column that does not exist.
    std::string Cell(int row, int column) const;
    // False when the row does not exist (deleted while a worker still addressed it).
    bool SetCell(int row, int column, std::string text);
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    ProcessingTask Row(int row) const;
    std::vector<ProcessingTask> Rows() const;

    void ReplaceAll(std::vector<ProcessingTask> rows);
    void AppendRow(ProcessingTask row);
    void DeleteRow(int row);
    void Clear();
    void ClearColumn(int column);

    void CheckAll();
    void InvertChecks();
    // Deletes every checked row, from the last to the first; returns how many went.
    int DeleteChecked();

  private:
    void Notify(const ListChange& change) const;
    mutable std::mutex mutex_;
    std::vector<ProcessingTask> rows_;
    mutable std::mutex listenerMutex_;
    Listener listener_;
};

}  // namespace vantaro::core
