#pragma once

#include <QList>
#include <functional>

#include "core/batch_runner.h"
#include "operations/batch_outputs.h"

class QWidget;

namespace vantaro::shell {

struct ShellServices;

// True, after telling the user, when a batch already holds the runner. Handlers ask this before
// their own start checks, which may touch what the running batch uses (a subtitle copy, the
// progress cells).
bool RefuseWhileBatchRuns(ShellServices& services);

// Checks the output folder under `root` and plans every row's output (see
// operations::PrepareBatchOutputs); a refusal is shown and gives false, warnings are shown and
// the start goes on.
bool PrepareRowOutputs(ShellServices& services, const std::string& root,
                       const operations::BatchOutputs& outputs);

// Runs `worker` once per row of the processing list, as many rows at once as the settings page
// allows (one by default). The `locked` controls are disabled until the batch ends; then `ended`
// runs on the GUI thread, unless `owner` has gone by then. False, after telling the user, when
// another batch took the runner first.
bool StartRowBatch(ShellServices& services, QWidget* owner, const QList<QWidget*>& locked,
                   core::BatchRunner::Worker worker, std::function<void()> ended = {});

}  // namespace vantaro::shell
