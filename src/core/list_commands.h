#pragma once

#include <string>

namespace vantaro::core {

class ProcessingList;
class ToolRunner;
class BatchRunner;

// The commands of the processing list's context menu. The current row is the view's selected
// row (-1 when none); check states only serve these commands.
void SelectAllRows(ProcessingList& list);
void InvertRowChecks(ProcessingList& list);
void DeleteCheckedRows(ProcessingList& list);
// The cell of the current row for the copy commands; the empty text without a current row.
std::string CopyCellText(const ProcessingList& list, int currentRow, int column);
void ClearRows(ProcessingList& list);
// One row at a time: ends the tool run in progress. Rows side by side: ends the tool of each
// checked row that runs. The batch goes on with those rows' next steps and the next rows.
void StopSelected(ToolRunner& runner, const ProcessingList& list, const BatchRunner& batch);
// Ends every tool run in progress and starts no further row.
void StopAll(ToolRunner& runner, BatchRunner& batch);

}  // namespace vantaro::core
