#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro::core {

class ProcessingList;

// How a row of a batch ended: "完成", "已停止", or any other status (a failure).
enum class RowEnd { Done, Failed, Stopped };

// The end of a row as its status cell tells it.
RowEnd RowEndOf(const std::string& status);

// "37.5%" -> 0.375: a row's progress cell as the part of its duration processed.
double ProgressFraction(const std::string& cell);

// The batch as a whole, for a status bar, a title or a terminal's overall line.
struct BatchProgress {
    int rows = 0;             // rows of the batch
    int rowsDone = 0;         // rows whose worker has returned, a stopped row not counted
    int rowsRunning = 0;      // rows whose worker runs now
    int rowsSucceeded = 0;    // rows that ended "完成"
    int rowsFailed = 0;       // rows that ended with any other status but "已停止"
    int rowsStopped = 0;      // rows that were stopped
    int rowsNotStarted = 0;   // rows the batch never took up (known once it has ended)
    bool ended = false;       // the batch has ended: nothing is left to estimate
    double mediaSeconds = 0;  // media seconds the batch runs: read durations, the rest estimated
    double mediaDone = 0;     // media seconds processed so far
    double secondsLeft = -1;  // estimated time left; -1 while nothing allows an estimate, or ended
    double elapsed = 0;       // wall seconds since the batch began
    int Percent() const;      // of the media seconds, or of the rows while no duration is known
};

// Keeps the batch's running totals while rows start and end, so that a summary reads only the
// rows in progress: a list of 100,000 rows is never walked per refresh. Every figure is of the
// batch's own rows, whatever the list shows meanwhile.
class BatchTally {
  public:
    using Clock = std::chrono::steady_clock;

    void Begin(int rows, Clock::time_point now = Clock::now());
    void RowStarted(int row);
    // `durationSeconds`: the row's duration as read by then (0 when it never was); `worked`: the
    // part of it processed (1 for a row done). A row that was stopped or failed is no longer in
    // progress and will not run again in this batch: only what it processed counts as work.
    void RowEnded(int row, double durationSeconds, RowEnd end = RowEnd::Done, double worked = 1);
    // The batch has ended; `notStarted` of its rows were never taken up.
    void End(int notStarted);
    // The zero-based rows in progress, in list order.
    std::vector<int> RowsInProgress() const;
    // How many batches have begun, so that a view can tell a batch it has not shown yet.
    unsigned Batches() const;
    // Reads the duration and progress cells of the rows in progress. `noMoreRows`: the batch was
    // told to stop, so rows not yet taken up will not run and take no time.
    BatchProgress Summary(const ProcessingList& list, Clock::time_point now = Clock::now(),
                          bool noMoreRows = false) const;

  private:
    mutable std::mutex mutex_;
    int rows_ = 0;
    int succeeded_ = 0;
    int failed_ = 0;
    int stopped_ = 0;
    int notStarted_ = 0;
    bool ended_ = false;
    int rowsWithDuration_ = 0;     // ended rows whose duration was read
    double durations_ = 0;         // their durations, for the average of a row not read yet
    double mediaDone_ = 0;         // media seconds the ended rows processed
    std::map<int, bool> running_;  // rows in progress (the value is unused)
    Clock::time_point began_{};
    Clock::time_point endedAt_{};
    unsigned batches_ = 0;
};

// "1:05:03" or "4:07": seconds as a clock text for a reader.
std::string ClockText(double seconds);

// One line for the window's status bar, for example "3/10 行 · 35/120 秒 · 剩余 0:42"; once
// the batch has ended, without a time left.
std::string BatchProgressLine(const BatchProgress& progress);

// Every way the batch's rows ended, for example "2 完成, 1 失败, 1 已停止, 3 未开始".
std::string BatchEndsText(const BatchProgress& progress);

}  // namespace vantaro::core
