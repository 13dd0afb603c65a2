#include "core/batch_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/processing_list.h"
#include "core/processing_output_parser.h"
#include "core/text_rules.h"

namespace vantaro::core {

double ProgressFraction(const std::string& cell) {
    // The cell holds the parser's own text, never more than "100%".
    double percent = std::atof(cell.c_str());
    if (!(percent > 0)) return 0;
    return percent >= 100 ? 1.0 : percent / 100.0;
}

RowEnd RowEndOf(const std::string& status) {
    if (status == status::kDone) return RowEnd::Done;
    if (status == status::kStopped) return RowEnd::Stopped;
    return RowEnd::Failed;
}

int BatchProgress::Percent() const {
    const int rowsToRun = rows - rowsNotStarted;
    const int rowsEnded = rowsDone + rowsStopped;
    double fraction = mediaSeconds > 0 ? mediaDone / mediaSeconds
                      : rowsToRun > 0  ? static_cast<double>(rowsEnded) / rowsToRun
                                       : 0;
    if (rows > 0 && (ended || rowsEnded == rowsToRun)) fraction = 1;
    if (fraction > 1) fraction = 1;
    return static_cast<int>(fraction * 100);
}

void BatchTally::Begin(int rows, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    rows_ = rows;
    succeeded_ = failed_ = stopped_ = notStarted_ = 0;
    ended_ = false;
    rowsWithDuration_ = 0;
    durations_ = 0;
    mediaDone_ = 0;
    running_.clear();
    began_ = now;
    ++batches_;
}

unsigned BatchTally::Batches() const {
    std::lock_guard lock(mutex_);
    return batches_;
}

void BatchTally::RowStarted(int row) {
    std::lock_guard lock(mutex_);
    running_[row] = true;
}

void BatchTally::RowEnded(int row, double durationSeconds, RowEnd end, double worked) {
    std::lock_guard lock(mutex_);
    running_.erase(row);
    switch (end) {
        case RowEnd::Done:
            ++succeeded_;
            worked = 1;
            break;
        case RowEnd::Failed:
            ++failed_;
            break;
        case RowEnd::Stopped:
            ++stopped_;
            break;
    }
    if (durationSeconds > 0) {
        ++rowsWithDuration_;
        durations_ += durationSeconds;
        mediaDone_ += durationSeconds * std::clamp(worked, 0.0, 1.0);
    }
}

void BatchTally::End(int notStarted) {
    std::lock_guard lock(mutex_);
    notStarted_ = std::max(0, notStarted);
    ended_ = true;
    endedAt_ = Clock::now();
}

std::vector<int> BatchTally::RowsInProgress() const {
    std::lock_guard lock(mutex_);
    std::vector<int> rows;
    for (const auto& entry : running_) rows.push_back(entry.first);
    return rows;
}

BatchProgress BatchTally::Summary(const ProcessingList& list, Clock::time_point now,
                                  bool noMoreRows) const {
    std::lock_guard lock(mutex_);
    BatchProgress progress;
    progress.rows = rows_;
    progress.rowsSucceeded = succeeded_;
    progress.rowsFailed = failed_;
    progress.rowsStopped = stopped_;
    progress.rowsNotStarted = notStarted_;
    progress.rowsDone = succeeded_ + failed_;
    progress.rowsRunning = static_cast<int>(running_.size());
    progress.ended = ended_;
    progress.elapsed = std::chrono::duration<double>((ended_ ? endedAt_ : now) - began_).count();
    // An ended row's work is what it processed: a stopped or failed row takes no more time.
    progress.mediaDone = mediaDone_;
    double mediaSeconds = mediaDone_;
    double durations = durations_;
    int known = rowsWithDuration_;
    int unknown = 0;  // rows to run whose duration is not read yet
    for (const auto& entry : running_) {
        double duration = ClockSeconds(list.BatchCell(entry.first, kDuration));
        if (!(duration > 0)) {
            ++unknown;
            continue;
        }
        ++known;
        durations += duration;
        mediaSeconds += duration;
        progress.mediaDone += duration * ProgressFraction(list.BatchCell(entry.first, kProgress));
    }
    // Rows not taken up yet run only while the batch goes on; they are taken as long as the
    // average of the rows read so far.
    const int ended = succeeded_ + failed_ + stopped_;
    const int waiting =
        ended_ || noMoreRows ? 0 : std::max(0, rows_ - ended - progress.rowsRunning);
    unknown += waiting;
    if (known > 0) mediaSeconds += durations / known * unknown;
    progress.mediaSeconds = mediaSeconds;
    if (ended_) return progress;
    if (progress.mediaDone > 0 && progress.elapsed > 0) {
        double rate = progress.mediaDone / progress.elapsed;
        progress.secondsLeft = std::max(0.0, progress.mediaSeconds - progress.mediaDone) / rate;
    } else if (ended > 0 && progress.elapsed > 0) {
        progress.secondsLeft = progress.elapsed / ended * (waiting + progress.rowsRunning);
    }
    return progress;
}

std::string ClockText(double seconds) {
    long long total = seconds > 0 ? std::llround(seconds) : 0;
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    }
    return text;
}

std::string BatchProgressLine(const BatchProgress& progress) {
    std::string line = std::to_string(progress.rowsDone + progress.rowsStopped) + "/" +
                       std::to_string(progress.rows) + " 行 · " +
                       NumberText(std::floor(progress.mediaDone)) + "/" +
                       NumberText(std::floor(progress.mediaSeconds)) + " 秒";
    if (progress.ended) return line;
    line += " · 剩余 ";
    line += progress.secondsLeft < 0 ? std::string("--:--") : ClockText(progress.secondsLeft);
    return line;
}

std::string BatchEndsText(const BatchProgress& progress) {
    return std::to_string(progress.rowsSucceeded) + " 完成, " +
           std::to_string(progress.rowsFailed) + " 失败, " + std::to_string(progress.rowsStopped) +
           " 已停止, " + std::to_string(progress.rowsNotStarted) + " 未开始";
}

}  // namespace vantaro::core
