#include "operations/picture_in_picture.h"
#include "operations/batch_outputs.h"

#include "core/paths.h"
#include "operations/operation_support.h"

namespace vantaro::operations {

std::optional<core::Notice> CheckPictureInPictureStart(const std::string& outputRoot,
                                                       const std::string& insetPath) {
    CreateOutputFolder(outputRoot, kPictureInPictureFolder);
    return RequirePath(insetPath, "请先拖拽画中画视频！");
}

std::vector<std::string> BuildPictureInPictureCommand(
    const std::string& tool, const std::string& input, const std::string& inset,
    const std::string& position, const std::string& outputRoot, const std::string& stem) {
    return {tool,
            "-y",
            "-i",
            core::ToolPathArgument(input),
            "-i",
            core::ToolPathArgument(inset),
            "-filter_complex",
            "[1:v]scale=200:-1[img1];[0:v][img1]overlay=" + position,
            OutputArgument(outputRoot, kPictureInPictureFolder, stem, "_.mp4")};
}

core::BatchRunner::Worker PictureInPictureWorker(core::ProcessingContext& context,
                                                 std::string tool) {
    return [&context, tool = std::move(tool)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        auto position =
            OverlayPositionFromBoxes(context, kInsetPositionBoxes, tool, row.videoPath, row.row);
        if (!position) return core::EndStoppedRow(context, row.row);
        core::RunRowStepTo(context,
                           BuildPictureInPictureCommand(tool, row.videoPath,
                                                        context.controls.Text(kInsetPathControl),
                                                        *position, row.outputRoot, row.stem),
                           row.row, RowOutputPath(context, row, PictureInPictureOutputs({})));
    };
}

}  // namespace vantaro::operations
