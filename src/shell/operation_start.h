#pragma once

#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "core/batch_runner.h"
#include "core/notice.h"
#include "operations/batch_outputs.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::shell {

class ProcessingTab;
struct ShellServices;

// The operation's own start checks (its output folder, a required path), read from the page when
// the button is clicked; a notice refuses the start.
using StartCheck = std::function<std::optional<core::Notice>(const ProcessingTab& tab)>;
// How the operation names its outputs and what else it reads, from the page.
using OutputsOf = std::function<operations::BatchOutputs(const ProcessingTab& tab)>;
// The row worker for the tool that was found.
using WorkerFactory =
    std::function<core::BatchRunner::Worker(core::ProcessingContext& context, std::string tool)>;

// A click on `button` refuses while a batch runs, then runs `check`, finds the tool, plans the
// rows' outputs and starts one worker per row of the list, one row at a time. It returns at once;
// every refusal is a message box. Nothing is locked: the workers read the page's mirrored values as
// they reach each row.
void WireRowOperation(QPushButton* button, ProcessingTab& tab, ShellServices& services,
                      StartCheck check, OutputsOf outputs, WorkerFactory worker);

// The output root as the page shows it.
std::string OutputRootText(const ProcessingTab& tab);

}  // namespace vantaro::shell
