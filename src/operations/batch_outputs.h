#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/notice.h"
#include "operations/operation_support.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::operations {

// How an operation names its rows' outputs, {root}/{folder}/{stem}{suffix}, and what every row
// reads besides its own video.
struct BatchOutputs {
    std::string folder;
    std::string suffix;
    std::vector<std::string> otherInputs;
    // Streams are copied, so the outputs take about as much room as the inputs.
    bool remux = false;
};

BatchOutputs ConversionOutputs(const std::string& extension);
BatchOutputs EffectsOutputs();
BatchOutputs WatermarkOutputs(const std::string& logo);
BatchOutputs RemovalOutputs();
BatchOutputs SubtitleOutputs(const std::string& subtitle, const std::string& subtitleCopy);
BatchOutputs ClipOutputs();
BatchOutputs PictureInPictureOutputs(const std::string& inset);

// The path the naming rule gives a row, before the batch's plan has had its say.
std::string NamedOutputPath(const std::string& root, const BatchOutputs& outputs,
                            const std::string& stem);

// The operation's folder under the root, created when missing and tried with a write: a folder
// that cannot be created or written refuses the start with a notice that names it.
std::optional<core::Notice> CheckOutputFolder(const std::string& folder);

// A warning when the volume of `folder` has less room than `bytesNeeded`; nothing otherwise.
std::optional<std::string> FreeSpaceWarning(const std::string& folder,
                                            unsigned long long bytesNeeded);

// What the start of a batch learnt before anything ran.
struct BatchPreparation {
    std::optional<core::Notice> refusal;
    std::vector<std::string> warnings;  // said on the log already; a window also shows them
};

// Before a batch: checks the output folder, plans every row's output (no row writes over an
// input or another row's output: see core::PlanOutputs) into context.outputs, says every
// renamed output on the log, and, for a remux, warns when the volume looks too small.
BatchPreparation PrepareBatchOutputs(core::ProcessingContext& context, const std::string& root,
                                     const BatchOutputs& outputs);

// The output of a worker's row: its planned path, or the naming rule's when the row is not the
// one that was planned.
std::string RowOutputPath(core::ProcessingContext& context, const RowInput& row,
                          const BatchOutputs& outputs);

}  // namespace vantaro::operations
