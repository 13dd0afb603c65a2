#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/processing_list.h"

namespace vantaro::cli {

// Text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);

// Every row's eight cells: {"rows":[{"ID":…,…,"状态":…,"原因":…}]} keyed by the column
// headers, and the row's note under "原因".
void WriteRowsJson(std::ostream& out, const std::vector<core::ProcessingTask>& rows);
// An aligned table with a header line; CJK characters count as two columns.
void WriteTextTable(std::ostream& out, const std::vector<std::string>& headers,
                    const std::vector<std::vector<std::string>>& rows);
// The rows' cells as such a table.
void WriteRowsTable(std::ostream& out, const std::vector<core::ProcessingTask>& rows);

// Under the table: every row's note (why it failed, or a warning), one line each.
void WriteRowNotes(std::ostream& out, const std::vector<core::ProcessingTask>& rows);

// 0 when every row is "完成" (and there is at least one), 1 otherwise.
int ExitCodeForRows(const std::vector<core::ProcessingTask>& rows);

// Follows the list and writes a line to stderr whenever a row's progress, speed or status
// changes.
void ReportProgressOnStderr(core::ProcessingList& list);

}  // namespace vantaro::cli
