#include "operations/watermark_removal.h"
#include "operations/batch_outputs.h"

#include "core/paths.h"
#include "core/processing_context.h"
#include "operations/media_fit.h"
#include "operations/operation_support.h"
#include "operations/tool_capabilities.h"

namespace vantaro::operations {

std::string RectangleText(const RemovalRectangle& r, bool withBand) {
    // Appended piece by piece: g++ 12 at -O3 takes `":" + FilterValue(...)` (an insert at the
    // front of a temporary) for an overlapping copy and warns.
    std::string text = FilterValue(r.x);
    for (const auto* value : {&r.y, &r.width, &r.height}) {
        text += ':';
        text += FilterValue(*value);
    }
    if (withBand) {
        text += ':';
        text += FilterValue(r.band);
    }
    return text;
}

void PrepareRemovalStart(const std::string& outputRoot) {
    CreateOutputFolder(outputRoot, kRemovalFolder);
}

std::vector<std::string> BuildRemovalCommand(const std::string& tool, const std::string& input,
                                             const std::string& rectangleText, bool showFrame,
                                             const std::string& encoder,
                                             const std::string& outputRoot, const std::string& stem,
                                             const MediaInfo& media) {
    std::vector<std::string> args = {
        "-vf", "delogo=" + rectangleText + (showFrame ? ":show=1" : ":show=0"), "-c:v", encoder};
    FitEncodingArguments(args, media);
    std::vector<std::string> argv = {tool, "-y", "-i", core::ToolPathArgument(input)};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(OutputArgument(outputRoot, kRemovalFolder, stem, "_.mp4"));
    return argv;
}

core::BatchRunner::Worker RemovalWorker(core::ProcessingContext& context, std::string tool) {
    return [&context, tool = std::move(tool)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        const auto& c = context.controls;
        RemovalRectangle rectangle{c.Text(kRemovalBoxes[0]), c.Text(kRemovalBoxes[1]),
                                   c.Text(kRemovalBoxes[2]), c.Text(kRemovalBoxes[3]),
                                   c.Text(kRemovalBoxes[4])};
        auto encoder = HardwareH264Encoder(tool, context.runner, core::ClosingCheck(context));
        auto withBand = encoder ? DelogoTakesBand(tool, context.runner, core::ClosingCheck(context))
                                : std::nullopt;
        if (!encoder || !withBand) return core::EndStoppedRow(context, row.row);
        auto media = ProbeRowMedia(context, tool, row.row, row.videoPath);
        if (!media) return;
        if (encoder->fellBack && context.console) context.console(FallbackNote(*encoder));
        auto outcome = core::RunRowStepTo(
            context,
            BuildRemovalCommand(tool, row.videoPath, RectangleText(rectangle, *withBand),
                                c.Checked(kShowFrameControl), encoder->name, row.outputRoot,
                                row.stem, *media),
            row.row, RowOutputPath(context, row, RemovalOutputs()));
        if (outcome.verdict.succeeded) WarnRow(context, row.row, EncodingWarnings(*media));
    };
}

}  // namespace vantaro::operations
