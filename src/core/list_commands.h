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
// Ends the tool run in progress; the batch goes on with the next step or row.
void StopSelected(ToolRunner& runner);
// Ends the tool run in progress and starts no further row.
void StopAll(ToolRunner& runner, BatchRunner& batch);

}  // namespace vantaro::core
