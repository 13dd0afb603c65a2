#include "commands.h"
#include "core/text_rules.h"
#include "operation_command.h"
#include "operations/batch_outputs.h"
#include "operations/picture_watermark.h"

namespace vantaro::cli {

int RunWatermark(const std::vector<std::string>& args) {
    OperationCommand command(args, "watermark");
    if (auto refused = command.Prepare()) return *refused;
    const std::string preset = command.Options().ValueOr("preset", "0");
    if (preset.size() != 1 || preset[0] < '0' || preset[0] >= '0' + operations::kPresetCount) {
        return Refuse(
            "--preset must be 0 (自定义), 1 (左上角), 2 (左下角), 3 (右上角) or 4 (右下角)");
    }
    command.Controls().Set(operations::kPresetControl, preset);
    const auto& boxes = operations::kWatermarkPositionBoxes;
    command.SetFromOption("x-percent", boxes.xPercent, operations::kPositionDefaults[0]);
    command.SetFromOption("y-percent", boxes.yPercent, operations::kPositionDefaults[1]);
    command.SetFromOption("x-margin", boxes.xMargin, operations::kPositionDefaults[2]);
    command.SetFromOption("y-margin", boxes.yMargin, operations::kPositionDefaults[3]);
    const std::string logo = command.PathOption("logo");
    command.Controls().Set(operations::kLogoPathControl, logo);
    if (!command.DryRun()) {
        if (auto refusal = operations::CheckWatermarkStart(command.OutputRoot(), logo)) {
            return Refuse(*refusal);
        }
    }
    return command.Run(operations::WatermarkOutputs(logo),
                       operations::WatermarkWorker(command.Processing(), command.Tool()));
}

}  // namespace vantaro::cli
