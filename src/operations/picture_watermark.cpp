/*
 * Adds a picture watermark to each batch row's video. WatermarkWorker handles one row at a time:
 * it probes the frame size through OverlayPositionFromBoxes, which turns the four custom boxes
 * into an "X:Y" overlay position, then builds the command with BuildWatermarkCommand and runs it
 * to the row's output path. A corner preset replaces the custom position with a fixed corner
 * expression. CheckWatermarkStart is called before the batch starts.
 */
#include "operations/picture_watermark.h"
#include "operations/batch_outputs.h"

#include "core/control_values.h"
#include "core/paths.h"
#include "core/processing_context.h"
#include "operations/media_fit.h"
#include "operations/media_probe.h"
#include "operations/operation_support.h"

namespace vantaro::operations {

std::optional<std::string> OverlayPositionFromBoxes(core::ProcessingContext& context,
                                                    const PositionBoxes& boxes,
                                                    const std::string& tool,
                                                    const std::string& videoPath, int row,
                                                    MediaInfo* media) {
    // The box texts are read on every call, so edits made before a row starts take effect. The
    // closing check lets the probe be stopped while the context is closing.
    const auto& controls = context.controls;
    return OverlayPosition(context.runner, tool, videoPath, controls.Text(boxes.xPercent),
                           controls.Text(boxes.yPercent), controls.Text(boxes.xMargin),
                           controls.Text(boxes.yMargin), core::ClosingCheck(context), row, media);
}

std::optional<core::Notice> CheckWatermarkStart(const std::string& outputRoot,
                                                const std::string& logoPath) {
    // The folder is created before the path is checked, so it exists even when the start is
    // refused.
    CreateOutputFolder(outputRoot, kWatermarkFolder);
    return RequirePath(logoPath, "请先拖拽水印图片！");
}

std::vector<std::string> BuildWatermarkCommand(const std::string& tool, const std::string& input,
                                               const std::string& logo, int preset,
                                               const std::string& position,
                                               const std::string& outputRoot,
                                               const std::string& stem, const MediaInfo& media) {
    static const char* kCorners[] = {"0:0", "0:main_h-overlay_h-0", "main_w-overlay_w-0:0",
                                     "main_w-overlay_w-0:main_h-overlay_h-0"};
    // argv ends with "-filter_complex", and the filter text is taken from args.
    std::vector<std::string> argv = {tool,
                                     "-y",
                                     "-i",
                                     core::ToolPathArgument(input),
                                     "-i",
                                     core::ToolPathArgument(logo),
                                     "-filter_complex"};
    // When the input has more than one video stream, as with a cover picture, the overlay names
    // the first input's video and the logo, so the cover is not picked.
    const std::string inputs = media.video.size() > 1 ? "[0:v][1:v]" : "";
    std::vector<std::string> args;
    // For example, preset 3 picks kCorners[2], "main_w-overlay_w-0:0", which is the top right.
    // Preset 0, or any value outside 1..4, falls back to the custom position.
    if (preset >= 1 && preset < kPresetCount) {
        args = {inputs + "overlay=" + kCorners[preset - 1], "-codec:v", "libx264"};
    } else {
        args = {inputs + "overlay=" + position};
    }
    // This extra "-filter_complex" sits ahead of the filter only while FitEncodingArguments works
    // on the list. Copying from begin()+1 drops it, because argv already holds one.
    args.insert(args.begin(), "-filter_complex");
    FitEncodingArguments(args, media);
    argv.insert(argv.end(), args.begin() + 1, args.end());
    argv.push_back(OutputArgument(outputRoot, kWatermarkFolder, stem, "_logo.mp4"));
    return argv;
}

core::BatchRunner::Worker WatermarkWorker(core::ProcessingContext& context, std::string tool) {
    // The context is held by reference and must outlive the worker; the tool is moved in.
    return [&context, tool = std::move(tool)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        MediaInfo media;
        auto position = OverlayPositionFromBoxes(context, kWatermarkPositionBoxes, tool,
                                                 row.videoPath, row.row, &media);
        // A stopped probe ends the row as stopped before anything else is checked. A probe that
        // found no video then refuses the row.
        if (!position) return core::EndStoppedRow(context, row.row);
        if (RefusedWithoutVideo(context, row.row, media)) return;
        auto outcome = core::RunRowStepTo(
            context,
            BuildWatermarkCommand(tool, row.videoPath, context.controls.Text(kLogoPathControl),
                                  static_cast<int>(context.controls.Number(kPresetControl)),
                                  *position, row.outputRoot, row.stem, media),
            row.row, RowOutputPath(context, row, WatermarkOutputs({})));
        // The media's encoding warnings are added only after a successful run.
        if (outcome.verdict.succeeded) WarnRow(context, row.row, EncodingWarnings(media));
    };
}

}  // namespace vantaro::operations
