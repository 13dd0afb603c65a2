#pragma once

#include <optional>
#include <string>

#include "core/batch_runner.h"
#include "recorder/recording_command.h"

namespace vantaro::core {
class ControlValues;
}

namespace vantaro::recorder {

class RecorderShell;

// Creates the recordings' folder under the run directory, as the start button does before its
// batch; false when it cannot be made.
bool CreateRecordingFolder(const std::string& runDirectory);

// The start button's one-row worker: types the recording command, built from the page's
// controls as they are when it runs, into the shell and returns at once. The recording goes on
// inside the shell until "q". With full-screen mode off nothing is sent.
core::BatchRunner::Worker RecordingWorker(RecorderShell& shell, const core::ControlValues& controls,
                                          std::string tool, std::string display,
                                          std::optional<ScreenSize> screen);

}  // namespace vantaro::recorder
