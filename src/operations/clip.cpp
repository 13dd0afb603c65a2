#include "operations/clip.h"

#include "core/paths.h"
#include "core/processing_context.h"
#include "operations/batch_outputs.h"
#include "operations/operation_support.h"

namespace vantaro::operations {

void PrepareClipStart(const std::string& outputRoot) {
    CreateOutputFolder(outputRoot, kClipFolder);
}

std::vector<std::string> BuildClipCommand(const std::string& tool, const std::string& input,
                                          const std::string& from, const std::string& to,
                                          const std::string& outputRoot, const std::string& stem) {
    return {tool,
            "-y",
            "-i",
            core::ToolPathArgument(input),
            "-ss",
            from,
            "-to",
            to,
            OutputArgument(outputRoot, kClipFolder, stem, "_.mp4")};
}

core::BatchRunner::Worker ClipWorker(core::ProcessingContext& context, std::string tool) {
    return [&context, tool = std::move(tool)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        // A cut is meant to be shorter than its source.
        core::RunRowStepTo(
            context,
            BuildClipCommand(tool, row.videoPath, context.controls.Text(kClipStartControl),
                             context.controls.Text(kClipEndControl), row.outputRoot, row.stem),
            row.row, RowOutputPath(context, row, ClipOutputs()), false);
    };
}

}  // namespace vantaro::operations
