#include "operations/picture_watermark.h"
#include "operations/batch_outputs.h"

#include "core/control_values.h"
#include "core/paths.h"
#include "core/processing_context.h"
#include "operations/media_probe.h"
#include "operations/operation_support.h"

namespace vantaro::operations {

std::optional<std::string> OverlayPositionFromBoxes(core::ProcessingContext& context,
                                                    const PositionBoxes& boxes,
                                                    const std::string& tool,
                                                    const std::string& videoPath, int row) {
    const auto& controls = context.controls;
    return OverlayPosition(context.runner, tool, videoPath, controls.Text(boxes.xPercent),
                           controls.Text(boxes.yPercent), controls.Text(boxes.xMargin),
                           controls.Text(boxes.yMargin), core::ClosingCheck(context), row);
}

std::optional<core::Notice> CheckWatermarkStart(const std::string& outputRoot,
                                                const std::string& logoPath) {
    CreateOutputFolder(outputRoot, kWatermarkFolder);
    return RequirePath(logoPath, "请先拖拽水印图片！");
}

std::vector<std::string> BuildWatermarkCommand(const std::string& tool, const std::string& input,
                                               const std::string& logo, int preset,
                                               const std::string& position,
                                               const std::string& outputRoot,
                                               const std::string& stem) {
    static const char* kCorners[] = {"0:0", "0:main_h-overlay_h-0", "main_w-overlay_w-0:0",
                                     "main_w-overlay_w-0:main_h-overlay_h-0"};
    std::vector<std::string> argv = {tool,
                                     "-y",
                                     "-i",
                                     core::ToolPathArgument(input),
                                     "-i",
                                     core::ToolPathArgument(logo),
                                     "-filter_complex"};
    if (preset >= 1 && preset < kPresetCount) {
        argv.insert(argv.end(),
                    {std::string("overlay=") + kCorners[preset - 1], "-codec:v", "libx264"});
    } else {
        argv.push_back("overlay=" + position);
    }
    argv.push_back(OutputArgument(outputRoot, kWatermarkFolder, stem, "_logo.mp4"));
    return argv;
}

core::BatchRunner::Worker WatermarkWorker(core::ProcessingContext& context, std::string tool) {
    return [&context, tool = std::move(tool)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        auto position = OverlayPositionFromBoxes(context, kWatermarkPositionBoxes, tool,
                                                 row.videoPath, row.row);
        if (!position) return core::EndStoppedRow(context, row.row);
        core::RunRowStepTo(
            context,
            BuildWatermarkCommand(tool, row.videoPath, context.controls.Text(kLogoPathControl),
                                  static_cast<int>(context.controls.Number(kPresetControl)),
                                  *position, row.outputRoot, row.stem),
            row.row, RowOutputPath(context, row, WatermarkOutputs({})));
    };
}

}  // namespace vantaro::operations
