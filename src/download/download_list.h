#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/processing_list.h"

namespace vantaro::download {

// Columns of the download list, in order.
enum DownloadColumn : int {
    kSerial = 0,
    kName = 1,
    kAddress = 2,
    kState = 3,
};
inline constexpr int kDownloadColumnCount = 4;
inline constexpr std::array<std::string_view, kDownloadColumnCount> kDownloadColumnHeaders = {
    "序号", "文件名称", "下载地址", "下载状态"};
inline constexpr std::array<int, kDownloadColumnCount> kDownloadColumnWidths = {38, 135, 140, 100};

// Status texts of the "下载状态" column (a size such as 12.5MB shows while a row downloads).
namespace download_status {
inline constexpr std::string_view kWaiting = "等待下载";
inline constexpr std::string_view kAlreadyDone = "已经完成";
inline constexpr std::string_view kFinished = "下载完成";
}  // namespace download_status

// One row: serial, file name (no folder, no extension), address, status, and its check box.
struct DownloadTask {
    std::array<std::string, kDownloadColumnCount> cells;
    bool checked = false;
};

// The download list. The download chain writes statuses from its own thread while the window
// reads and edits the rows; every operation takes one short lock, a write to a row that no
// longer exists is dropped, and listeners are called after the lock is released on the thread
// that made the change (the window turns them into queued repaints).
class DownloadList {
  public:
    using Listener = std::function<void(const core::ListChange&)>;
    void SetListener(Listener listener);

    int RowCount() const;
    // The empty text for a row or column that does not exist.
    std::string Cell(int row, int column) const;
    bool SetCell(int row, int column, std::string text);
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    DownloadTask Row(int row) const;
    std::vector<DownloadTask> Rows() const;

    void AppendRows(std::vector<DownloadTask> rows);
    // The context menu "m3u8": "清除全部", "删除选择", "全部选择", "方向选择".
    void Clear();
    // Removes every checked row; the others keep their order. Returns how many went.
    int DeleteChecked();
    void CheckAll();
    void InvertChecks();

  private:
    void Notify(const core::ListChange& change) const;
    mutable std::mutex mutex_;
    std::vector<DownloadTask> rows_;
    mutable std::mutex listenerMutex_;
    Listener listener_;
};

// The add button's row: the name box's text, with the name counter appended when "随机文件名" is
// checked, and the counter moves on after every add whether it was used or not. Nothing is
// validated; the window empties both boxes afterwards.
class TaskAdder {
  public:
    void Add(DownloadList& list, const std::string& address, const std::string& name,
             bool randomName);
    // The window's create handler starts the counter at 1.
    void ResetCounter() { counter_ = 1; }

  private:
    std::mutex mutex_;
    long long counter_ = 1;
};

}  // namespace vantaro::download
