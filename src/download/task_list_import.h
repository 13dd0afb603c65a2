#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "download/download_list.h"

namespace vantaro::download {

class DownloadScheduler;

// Field separator of a task line: file name, "----", address.
inline constexpr std::string_view kFieldSeparator = "----";

// What a task list gives: its rows, and a log line for every line that gave none.
struct TaskListReading {
    std::vector<DownloadTask> rows;
    std::vector<std::string> notes;
};

// The rows of a task-list file's bytes (decoded as TaskListLines says). The line number is the
// row's serial. A blank line is passed over; a line that cannot be read, a line without "----",
// and a line whose name or address is empty are skipped with a note naming the line, and the
// lines after them still count. Fields after the second are ignored; fields are used as they
// stand, blanks included.
TaskListReading ReadTaskList(std::string_view bytes);

// What an import did: the rows it added and its notes for the log.
struct ImportReport {
    int added = 0;
    std::vector<std::string> notes;
};

// A task-list file dropped on the download list: without "多次导入" the list is emptied first.
// The import re-arms the download chain by clearing its stop request. A file that cannot be
// read adds nothing and says so.
ImportReport ImportTaskList(DownloadList& list, DownloadScheduler& scheduler,
                            const std::string& path, bool multipleImports);

}  // namespace vantaro::download
