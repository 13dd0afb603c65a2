#include "batch_follow.h"

#include <filesystem>
#include <iostream>

#include "core/paths.h"
#include "core/tool_runner.h"
#include "core/utf8_text.h"
#include "platform/file_path.h"
#include "terminal.h"

namespace vantaro::cli {

namespace {

// A field of the job log: its separators, tabs and line ends, never inside one.
std::string Field(const std::string& text) {
    std::string out;
    for (char c : text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

}  // namespace

BatchFollow::BatchFollow(core::ProcessingContext& context, const ReportOptions& report)
    : context_(context), report_(report) {}

std::optional<std::string> BatchFollow::Open() {
    if (!report_.joblog.empty()) {
        const std::string path = core::AbsolutePath(report_.joblog);
        joblog_.open(platform::FilePath(path), std::ios::binary | std::ios::trunc);
        if (!joblog_) return "无法写入作业日志：" + path;
        joblog_ << "row\tinput\toutputs\tstatus\texit_code\tseconds\treason\n" << std::flush;
    }
    if (report_.progress && !report_.progress->empty()) {
        const std::string path = core::AbsolutePath(*report_.progress);
        progressFile_.open(platform::FilePath(path), std::ios::binary | std::ios::trunc);
        if (!progressFile_) return "无法写入进度文件：" + path;
    }
    return std::nullopt;
}

bool BatchFollow::PlannedOutputExists(int row) const {
    const std::string source = context_.list.Cell(row, core::kVideoPath);
    auto planned = context_.outputs.For(row, source);
    if (!planned) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(platform::FilePath(*planned), error);
}

core::BatchRunner::Worker BatchFollow::Wrap(core::BatchRunner::Worker worker) {
    return [this, worker = std::move(worker)](int rowNumber) {
        const int row = rowNumber - 1;
        if (report_.skipExisting && PlannedOutputExists(row)) {
            const std::string source = context_.list.Cell(row, core::kVideoPath);
            context_.list.SetNote(
                row, "输出已经存在：" + context_.outputs.For(row, source).value_or(""));
            context_.list.SetCell(row, core::kStatus, std::string(kSkippedStatus));
            LogRow(row, context_.list.Row(row), 0);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            started_[row] = Clock::now();
        }
        Emit("{\"event\":\"row_started\",\"row\":" + std::to_string(rowNumber) +
             ",\"input\":" + JsonString(context_.list.Cell(row, core::kVideoPath)) + "}");
        worker(rowNumber);
        double seconds = 0;
        {
            std::lock_guard lock(mutex_);
            auto it = started_.find(row);
            if (it != started_.end()) {
                seconds = std::chrono::duration<double>(Clock::now() - it->second).count();
                started_.erase(it);
            }
            seconds_[row] = seconds;
        }
        if (report_.verbose) PrintLastLines(row);
        LogRow(row, context_.list.Row(row), seconds);
    };
}

void BatchFollow::PrintLastLines(int row) {
    std::string tail;
    {
        std::lock_guard lock(mutex_);
        auto it = output_.find(row);
        if (it == output_.end()) return;
        tail.swap(it->second);
        output_.erase(it);
    }
    // The last lines the tool wrote (a progress report that rewrote its line counts as one).
    std::vector<std::string> lines;
    std::string line;
    for (char c : tail) {
        if (c == '\n' || c == '\r') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    constexpr std::size_t kLast = 5;
    const std::string lead = "[" + context_.list.Cell(row, core::kId) + "]   ";
    std::string text;
    for (std::size_t i = lines.size() > kLast ? lines.size() - kLast : 0; i < lines.size(); ++i) {
        text += lead + core::ValidUtf8(lines[i]) + "\n";
    }
    terminal::WriteAll(2, text);
}

void BatchFollow::StepStarted(int row, const std::vector<std::string>& argv) {
    terminal::WriteAll(
        2, "[" + context_.list.Cell(row, core::kId) + "] $ " + core::DisplayCommand(argv) + "\n");
}

void BatchFollow::RowOutput(int row, std::string_view read) {
    constexpr std::size_t kKept = 4096;
    std::lock_guard lock(mutex_);
    std::string& tail = output_[row];
    tail.append(read);
    if (tail.size() > kKept) tail.erase(0, tail.size() - kKept);
}

void BatchFollow::SetRowEnded(std::function<void(int row)> ended) {
    std::lock_guard lock(mutex_);
    rowEnded_ = std::move(ended);
}

void BatchFollow::LogRow(int row, const core::ProcessingTask& task, double seconds) {
    {
        std::lock_guard lock(mutex_);
        if (rowEnded_) rowEnded_(row);
    }
    const std::string code = StatusCode(task);
    Emit("{\"event\":\"row_ended\",\"row\":" + std::to_string(row + 1) + ",\"status\":\"" + code +
         "\",\"outputs\":" + JsonStrings(task.outputs) + ",\"reason\":" + JsonString(task.note) +
         ",\"elapsed_s\":" + JsonNumber(seconds) + "}");
    if (!joblog_.is_open()) return;
    std::string outputs;
    for (const auto& path : task.outputs) outputs += (outputs.empty() ? "" : ";") + Field(path);
    const bool good = code == "done" || code == "skipped";
    std::lock_guard lock(mutex_);
    joblog_ << row + 1 << "\t" << Field(task.cells[core::kVideoPath]) << "\t" << outputs << "\t"
            << code << "\t" << (good ? 0 : 1) << "\t" << JsonNumber(seconds) << "\t"
            << Field(task.note) << "\n"
            << std::flush;
}

void BatchFollow::OnProgress(int row) {
    if (!report_.progress) return;
    auto task = context_.list.Row(row);
    const auto running = Running(row);
    Emit("{\"event\":\"progress\",\"row\":" + std::to_string(row + 1) +
         ",\"progress_pct\":" + JsonNumber(CellNumber(task.cells[core::kProgress])) +
         ",\"speed\":" + JsonNumber(CellNumber(task.cells[core::kSpeed])) +
         ",\"duration_s\":" + JsonNumber(CellSeconds(task.cells[core::kDuration])) +
         ",\"elapsed_s\":" + JsonNumber(running.value_or(0)) + "}");
}

void BatchFollow::BatchEnded(const std::vector<core::ProcessingTask>& rows,
                             const BatchSummary& summary) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (StatusCode(rows[r]) == "not_started") LogRow(static_cast<int>(r), rows[r], 0);
    }
    Emit("{\"event\":\"batch_ended\",\"summary\":" + SummaryJson(rows, summary) + "}");
}

std::vector<double> BatchFollow::Elapsed(std::size_t rows) const {
    std::vector<double> elapsed(rows, 0);
    std::lock_guard lock(mutex_);
    for (const auto& [row, seconds] : seconds_) {
        if (row >= 0 && static_cast<std::size_t>(row) < rows) elapsed[row] = seconds;
    }
    return elapsed;
}

std::optional<double> BatchFollow::Running(int row, Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    auto it = started_.find(row);
    if (it == started_.end()) return std::nullopt;
    return std::chrono::duration<double>(now - it->second).count();
}

void BatchFollow::Emit(const std::string& line) {
    if (!report_.progress) return;
    std::lock_guard lock(mutex_);
    if (progressFile_.is_open()) {
        progressFile_ << line << "\n" << std::flush;
    } else {
        terminal::WriteAll(2, line + "\n");
    }
}

}  // namespace vantaro::cli
