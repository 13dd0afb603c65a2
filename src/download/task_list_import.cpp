#include "download/task_list_import.h"

#include <fstream>
#include <iterator>

#include "download/download_scheduler.h"
#include "download/task_list_text.h"
#include "platform/file_path.h"

namespace vantaro::download {

namespace {

std::string Note(int line, const std::string& what) {
    return "任务列表第" + std::to_string(line) + "行" + what + "，已跳过。\r\n\r\n";
}

}  // namespace

TaskListReading ReadTaskList(std::string_view bytes) {
    TaskListReading reading;
    for (const auto& line : TaskListLines(bytes)) {
        if (!line.problem.empty()) {
            reading.notes.push_back(Note(line.number, line.problem));
            continue;
        }
        if (line.text.empty()) continue;
        const std::string_view text = line.text;
        const std::size_t at = text.find(kFieldSeparator);
        if (at == std::string_view::npos) {
            reading.notes.push_back(Note(line.number, "没有“----”分隔"));
            continue;
        }
        const std::string_view rest = text.substr(at + kFieldSeparator.size());
        DownloadTask task;
        task.cells[kSerial] = std::to_string(line.number);
        task.cells[kName] = std::string(text.substr(0, at));
        task.cells[kAddress] = std::string(rest.substr(0, rest.find(kFieldSeparator)));
        task.cells[kState] = std::string(download_status::kWaiting);
        if (task.cells[kName].empty()) {
            reading.notes.push_back(Note(line.number, "没有文件名称"));
        } else if (task.cells[kAddress].empty()) {
            reading.notes.push_back(Note(line.number, "没有下载地址"));
        } else {
            reading.rows.push_back(std::move(task));
        }
    }
    return reading;
}

ImportReport ImportTaskList(DownloadList& list, DownloadScheduler& scheduler,
                            const std::string& path, bool multipleImports) {
    if (!multipleImports) list.Clear();
    scheduler.ClearStopRequest();
    ImportReport report;
    std::ifstream file(platform::FilePath(path), std::ios::binary);
    if (!file) {
        report.notes.push_back("无法读取任务列表：" + path + "\r\n\r\n");
        return report;
    }
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto reading = ReadTaskList(bytes);
    report.added = static_cast<int>(reading.rows.size());
    report.notes = std::move(reading.notes);
    list.AppendRows(std::move(reading.rows));
    return report;
}

}  // namespace vantaro::download
