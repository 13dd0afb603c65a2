#include "commands.h"
#include "operation_command.h"
#include "operations/batch_outputs.h"
#include "operations/picture_in_picture.h"

namespace vantaro::cli {

int RunPip(const std::vector<std::string>& args) {
    OperationCommand command(args, "pip");
    if (auto refused = command.Prepare()) return *refused;
    const auto& boxes = operations::kInsetPositionBoxes;
    command.SetFromOption("x-percent", boxes.xPercent, operations::kPositionDefaults[0]);
    command.SetFromOption("y-percent", boxes.yPercent, operations::kPositionDefaults[1]);
    command.SetFromOption("x-margin", boxes.xMargin, operations::kPositionDefaults[2]);
    command.SetFromOption("y-margin", boxes.yMargin, operations::kPositionDefaults[3]);
    const std::string inset = command.PathOption("video");
    command.Controls().Set(operations::kInsetPathControl, inset);
    if (!command.DryRun()) {
        if (auto refusal = operations::CheckPictureInPictureStart(command.OutputRoot(), inset)) {
            return Refuse(*refusal);
        }
    }
    return command.Run(operations::PictureInPictureOutputs(inset),
                       operations::PictureInPictureWorker(command.Processing(), command.Tool()));
}

}  // namespace vantaro::cli
