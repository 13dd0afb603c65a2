#pragma once

#include <array>
#include <string_view>

#include "core/checked_table.h"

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
// Every one of them: the window makes the column wide enough for the widest.
inline constexpr std::array<std::string_view, 9> kAll = {
    kReady, kStarted, kRunning, kDone, kUnauthorized, kInvalidData, kNotFound, kFailed, kStopped};
}  // namespace status

// One row: a video and its progress cells, all text, plus the row's check box.
using ProcessingTask = TableRow<kColumnCount>;

// The processing list: the work queue of every local-video operation. Workers address rows by
// zero-based index from their own threads.
class ProcessingList : public CheckedTable<kColumnCount> {
  public:
    ProcessingTask Row(int row) const { return RowAt(row); }
};

}  // namespace vantaro::core
