#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "download/download_list.h"

namespace vantaro::download {

class DownloadScheduler;

// Field separator of a task line: file name, "----", address.
inline constexpr std::string_view kFieldSeparator = "----";

// The rows of a task list's text. Lines count from 1 in file order and the line number is the
// row's serial; a line whose name field is empty (a blank line too) is skipped; a line without
// "----" gives a row with empty cells; fields after the second are ignored. Fields are used as
// they stand, blanks included.
std::vector<DownloadTask> TaskListRows(std::string_view text);

// A task-list file dropped on the download list: without "多次导入" the list is emptied first.
// The import re-arms the download chain by clearing its stop request. A file that cannot be
// read adds nothing. Returns the number of rows added.
int ImportTaskList(DownloadList& list, DownloadScheduler& scheduler, const std::string& path,
                   bool multipleImports);

}  // namespace vantaro::download
