#pragma once

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "core/batch_runner.h"
#include "core/processing_context.h"
#include "row_report.h"

namespace vantaro::cli {

// What a batch keeps besides the list, for those who follow it from outside the terminal
// display: each row's seconds of work, the job log (one tab-separated line per row as it ends),
// the JSON-lines progress stream (row started, progress, row ended, batch ended) and the rows
// that --skip-existing leaves alone.
class BatchFollow {
  public:
    using Clock = std::chrono::steady_clock;

    BatchFollow(core::ProcessingContext& context, const ReportOptions& report);

    // Opens the job log and the progress file; the refusal when one cannot be written.
    std::optional<std::string> Open();
    // The worker that times each row, reports its start and end, and skips a row whose
    // planned output is there already when asked to.
    core::BatchRunner::Worker Wrap(core::BatchRunner::Worker worker);
    // A row's progress cell changed.
    void OnProgress(int row);
    // After the batch: the rows it never took up go to the job log, and the stream ends.
    void BatchEnded(const std::vector<core::ProcessingTask>& rows, const BatchSummary& summary);

    // --verbose: a step's argument vector as it starts, and each read of a row's output, of
    // which the last lines are printed when the row ends.
    void StepStarted(int row, const std::vector<std::string>& argv);
    void RowOutput(int row, std::string_view read);
    // Told of every row that ends (skipped ones too), after its status is final.
    void SetRowEnded(std::function<void(int row)> ended);
    // Seconds of work of each row so far (0 for a row not taken up).
    std::vector<double> Elapsed(std::size_t rows) const;
    // Seconds since the row started; nothing when it does not run now.
    std::optional<double> Running(int row, Clock::time_point now = Clock::now()) const;
    // Whether a progress stream goes to standard error (then the display keeps quiet).
    bool StreamOnStderr() const { return report_.progress && report_.progress->empty(); }

  private:
    bool PlannedOutputExists(int row) const;
    void PrintLastLines(int row);
    void Emit(const std::string& line);
    void LogRow(int row, const core::ProcessingTask& task, double seconds);

    core::ProcessingContext& context_;
    ReportOptions report_;
    mutable std::mutex mutex_;
    std::map<int, Clock::time_point> started_;
    std::map<int, double> seconds_;
    std::ofstream joblog_;
    std::ofstream progressFile_;
    std::function<void(int row)> rowEnded_;
    std::map<int, std::string> output_;  // the tail of each running row's output (--verbose)
};

}  // namespace vantaro::cli
