#include "commands.h"
#include "operation_command.h"
#include "operations/batch_outputs.h"
#include "operations/clip.h"

namespace vantaro::cli {

int RunClip(const std::vector<std::string>& args) {
    OperationCommand command(args, "clip");
    if (!command.Options().Error().empty()) return Refuse(command.Options().Error());
    const std::string from = command.Options().ValueOr("from", operations::kClipStartDefault);
    const std::string to = command.Options().ValueOr("to", operations::kClipEndDefault);
    if (TimeSeconds(to).value_or(0) <= TimeSeconds(from).value_or(0)) {
        return Refuse("--to 要在 --from 之后：" + from + " → " + to);
    }
    if (auto refused = command.Prepare()) return *refused;
    command.SetFromOption("from", operations::kClipStartControl, operations::kClipStartDefault);
    command.SetFromOption("to", operations::kClipEndControl, operations::kClipEndDefault);
    if (!command.DryRun()) operations::PrepareClipStart(command.OutputRoot());
    return command.Run(operations::ClipOutputs(),
                       operations::ClipWorker(command.Processing(), command.Tool()));
}

}  // namespace vantaro::cli
