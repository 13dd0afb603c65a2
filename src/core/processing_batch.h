#pragma once

#include <functional>
#include <string>

#include "core/batch_runner.h"

namespace vantaro::core {

struct ProcessingContext;

// The setting of how many rows run at once (the "同时处理" spin box of the settings page).
inline constexpr const char* kRowsAtOnceControl = "调节框_同时处理";

// The "状态" of a row that a batch ended before taking it up (stopped, or no thread for it).
inline constexpr std::string_view kNotStartedStatus = "未开始";

// The number of rows run at once for a requested `jobs`: 0 means one per processor core, and
// the result is never below 1.
int RowsAtOnce(int jobs);

// What a batch's rows wait on, which decides how many run at once when nobody said.
enum class RowWork {
    kEncode,  // the processor: one row per core keeps it busy
    kRemux,   // the tool's start-up and the disk more than the processor
};

// Rows at once for a batch of `work` when no number was asked for: one per core for encodes,
// twice that for remuxes, whose tools spend much of their short lives starting and writing.
// `cores` 0: the processor cores of this machine.
int DefaultRowsAtOnce(RowWork work, unsigned cores = 0);

// Runs `worker` once per row of the processing list, at most `jobs` rows at once, in list order;
// when rows were pinned before (CheckedTable::PinBatchRows), once per pinned row instead.
// Around each row it keeps the batch tally; at the end it marks every row the batch did not take
// up "未开始", and when rows ran side by side it gives the completion sound and balloon once for
// the batch instead of once per row. `finished` (may be empty) then runs on the batch's thread.
// False while another batch holds the runner.
bool StartProcessingBatch(ProcessingContext& context, BatchRunner::Worker worker, int jobs,
                          std::function<void(const BatchOutcome&)> finished = {});

// The balloon text for a batch of rows run side by side.
std::string BatchBalloonText(int rowsDone, int rows, std::string_view contactLine);

}  // namespace vantaro::core
