#include "operations/clip.h"

#include "core/paths.h"
#include "core/processing_context.h"
#include "operations/batch_outputs.h"
#include "operations/media_fit.h"
#include "operations/operation_support.h"

namespace vantaro::operations {

void PrepareClipStart(const std::string& outputRoot) {
    CreateOutputFolder(outputRoot, kClipFolder);
}

std::vector<std::string> BuildClipCommand(const std::string& tool, const std::string& input,
                                          const std::string& from, const std::string& to,
                                          const std::string& outputRoot, const std::string& stem,
                                          const MediaInfo& media) {
    std::vector<std::string> argv = {tool,  "-y", "-i",  core::ToolPathArgument(input),
                                     "-ss", from, "-to", to};
    std::vector<std::string> args;
    FitEncodingArguments(args, media);
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(OutputArgument(outputRoot, kClipFolder, stem, "_.mp4"));
    return argv;
}

core::BatchRunner::Worker ClipWorker(core::ProcessingContext& context, std::string tool) {
    return [&context, tool = std::move(tool)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        auto media = ProbeRowMedia(context, tool, row.row, row.videoPath);
        if (!media) return;
        // A cut is meant to be shorter than its source.
        auto outcome = core::RunRowStepTo(
            context,
            BuildClipCommand(tool, row.videoPath, context.controls.Text(kClipStartControl),
                             context.controls.Text(kClipEndControl), row.outputRoot, row.stem,
                             *media),
            row.row, RowOutputPath(context, row, ClipOutputs()), false);
        if (outcome.verdict.succeeded) WarnRow(context, row.row, EncodingWarnings(*media));
    };
}

}  // namespace vantaro::operations
