/*
 * Builds and runs the picture-in-picture step: the row's video is input 0 and the inset video is
 * input 1, scaled and laid over it at a position worked out from the video's frame size. The
 * worker gets that position and the video's description in one call and probes the inset for its
 * duration. It then runs the command and reports encoding warnings only when the step succeeded.
 */
#include "operations/picture_in_picture.h"
#include "operations/batch_outputs.h"

#include "core/paths.h"
#include "core/processing_context.h"
#include "operations/media_fit.h"
#include "operations/media_probe.h"
#include "operations/operation_support.h"

namespace vantaro::operations {

std::optional<core::Notice> CheckPictureInPictureStart(const std::string& outputRoot,
                                                       const std::string& insetPath) {
    // The folder is made before the path check, so it exists even when the start is refused.
    CreateOutputFolder(outputRoot, kPictureInPictureFolder);
    return RequirePath(insetPath, "请先拖拽画中画视频！");
}

std::vector<std::string> BuildPictureInPictureCommand(
    const std::string& tool, const std::string& input, const std::string& inset,
    const std::string& position, const std::string& outputRoot, const std::string& stem,
    const MediaInfo& media, double insetSeconds) {
    // scale=200:-1 gives the inset a width of 200 and a height kept in proportion.
    std::string graph = "[1:v]scale=200:-1[img1];[0:v][img1]overlay=" + position;
    // The result lasts as long as the video: an inset that runs longer is cut where it ends (a
    // shorter one holds its last frame, as the overlay does by itself).
    if (insetSeconds > 0 && media.seconds > 0 && insetSeconds > media.seconds) {
        // Example: an inset of 30 s over a video of 20 s adds shortest=1, while an unknown
        // duration (-1 or 0) on either side leaves it out.
        graph += ":shortest=1";
    }
    std::vector<std::string> args = {"-filter_complex", graph};
    FitEncodingArguments(args, media);
    std::vector<std::string> argv = {
        tool, "-y", "-i", core::ToolPathArgument(input), "-i", core::ToolPathArgument(inset)};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(OutputArgument(outputRoot, kPictureInPictureFolder, stem, "_.mp4"));
    return argv;
}

core::BatchRunner::Worker PictureInPictureWorker(core::ProcessingContext& context,
                                                 std::string tool) {
    // context is captured by reference and must outlive the worker, and tool is moved into the
    // lambda.
    return [&context, tool = std::move(tool)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        MediaInfo media;
        auto position = OverlayPositionFromBoxes(context, kInsetPositionBoxes, tool, row.videoPath,
                                                 row.row, &media);
        if (!position) return core::EndStoppedRow(context, row.row);
        if (RefusedWithoutVideo(context, row.row, media)) return;
        // The inset path is read from its control at each row.
        const std::string inset = context.controls.Text(kInsetPathControl);
        auto insetMedia =
            ProbeMedia(context.runner, tool, inset, core::ClosingCheck(context), row.row);
        if (!insetMedia) return core::EndStoppedRow(context, row.row);
        auto outcome = core::RunRowStepTo(
            context,
            BuildPictureInPictureCommand(tool, row.videoPath, inset, *position, row.outputRoot,
                                         row.stem, media, insetMedia->seconds),
            row.row, RowOutputPath(context, row, PictureInPictureOutputs({})));
        if (outcome.verdict.succeeded) WarnRow(context, row.row, EncodingWarnings(media));
    };
}

}  // namespace vantaro::operations
