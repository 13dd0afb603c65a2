#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/processing_list.h"

namespace vantaro::cli {

// Text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);

// The status of a row that --skip-existing left alone because its planned output was there.
inline constexpr std::string_view kSkippedStatus = "已跳过";

// A row's status as a stable code for scripts, whatever the language: done, failed, stopped,
// not_started, skipped, and running for a cluster's row that has not ended.
std::string StatusCode(const core::ProcessingTask& row);

// The batch as a whole, for the JSON's summary.
struct BatchSummary {
    double seconds = 0;
    int exitCode = 0;
    std::string journal;  // the journal to resume from; empty when none is kept
};

// Every row's eight cells keyed by the column headers and its note under "原因" (as the
// window's list shows them), and beside them the same row for a script: input, outputs (the
// paths committed), output_bytes, status (a code), reason, warnings, duration_s, progress_pct,
// speed and elapsed_s as numbers; then a summary: counts per status, seconds, exit code and the
// journal. `elapsed` holds each row's seconds of work (may be shorter than the rows: 0).
void WriteRowsJson(std::ostream& out, const std::vector<core::ProcessingTask>& rows,
                   const std::vector<double>& elapsed, const BatchSummary& summary);
// The summary object alone: {"rows":N,"counts":{…},"seconds":…,"exit_code":…,"journal":…}.
std::string SummaryJson(const std::vector<core::ProcessingTask>& rows, const BatchSummary& summary);
// A finite number as JSON writes it (at most three decimals); a list of texts as a JSON array.
std::string JsonNumber(double value);
std::string JsonStrings(const std::vector<std::string>& texts);
// The rows' cells as such a table, in the interface language (headers, statuses).
// An aligned table with a header line; CJK characters count as two columns.
void WriteTextTable(std::ostream& out, const std::vector<std::string>& headers,
                    const std::vector<std::vector<std::string>>& rows);
// `width` > 0: the table fits that many columns of a terminal (the folder column shortened).
void WriteRowsTable(std::ostream& out, const std::vector<core::ProcessingTask>& rows,
                    int width = 0);

// Under the table: every row's note (why it failed, or a warning), one line each.
void WriteRowNotes(std::ostream& out, const std::vector<core::ProcessingTask>& rows);

// 0 when every row is "完成" or skipped (and there is at least one), 1 otherwise.
int ExitCodeForRows(const std::vector<core::ProcessingTask>& rows);

// Follows the list and writes a line to stderr whenever a row's progress, speed or status
// changes.
void ReportProgressOnStderr(core::ProcessingList& list);

// A cell's leading number ("100%", "1.27x", "00:00:20.00" as seconds); 0 when there is none.
double CellNumber(const std::string& text);
double CellSeconds(const std::string& text);

}  // namespace vantaro::cli
