#include "download/task_list_import.h"

#include <fstream>
#include <iterator>

#include "download/download_scheduler.h"
#include "download/task_list_text.h"
#include "platform/file_path.h"

namespace vantaro::download {

namespace {

std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t at = line.find(kFieldSeparator, start);
        fields.emplace_back(line.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) break;
        start = at + kFieldSeparator.size();
    }
    return fields;
}

}  // namespace

std::vector<DownloadTask> TaskListRows(std::string_view text) {
    std::vector<DownloadTask> rows;
    const auto lines = TaskListLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto fields = SplitFields(lines[i]);
        if (fields[0].empty()) continue;
        DownloadTask task;
        if (fields.size() >= 2) {
            task.cells[kSerial] = std::to_string(i + 1);
            task.cells[kName] = std::move(fields[0]);
            task.cells[kAddress] = std::move(fields[1]);
            task.cells[kState] = std::string(download_status::kWaiting);
        }
        rows.push_back(std::move(task));
    }
    return rows;
}

int ImportTaskList(DownloadList& list, DownloadScheduler& scheduler, const std::string& path,
                   bool multipleImports) {
    if (!multipleImports) list.Clear();
    scheduler.ClearStopRequest();
    std::ifstream file(platform::FilePath(path), std::ios::binary);
    if (!file) return 0;
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto rows = TaskListRows(TaskListText(bytes));
    const int added = static_cast<int>(rows.size());
    list.AppendRows(std::move(rows));
    return added;
}

}  // namespace vantaro::download
