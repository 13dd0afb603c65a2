#pragma once

#include <array>
#include <mutex>
#include <string>
#include <string_view>

#include "core/checked_table.h"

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
inline constexpr std::string_view kFailed = "下载失败";
inline constexpr std::string_view kStopped = "已停止";
// Every one of them: the window makes the column wide enough for the widest.
inline constexpr std::array<std::string_view, 5> kAll = {kWaiting, kAlreadyDone, kFinished, kFailed,
                                                         kStopped};
}  // namespace download_status

// One row: serial, file name (no folder, no extension), address, status, and its check box.
using DownloadTask = core::TableRow<kDownloadColumnCount>;

// The download list. The download chain writes statuses from its own thread while the window
// reads and edits the rows. Its context menu "m3u8" is Clear ("清除全部"), DeleteChecked
// ("删除选择"), CheckAll ("全部选择") and InvertChecks ("方向选择").
class DownloadList : public core::CheckedTable<kDownloadColumnCount> {
  public:
    DownloadTask Row(int row) const { return RowAt(row); }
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
