#include "commands.h"
#include "operation_command.h"
#include "operations/batch_outputs.h"
#include "operations/clip.h"

namespace vantaro::cli {

int RunClip(const std::vector<std::string>& args) {
    OperationCommand command(args, {"from", "to"}, {},
                             "clip [--from T] [--to T] [--out ROOT] [--json] PATH...");
    if (auto refused = command.Prepare()) return *refused;
    command.SetFromOption("from", operations::kClipStartControl, operations::kClipStartDefault);
    command.SetFromOption("to", operations::kClipEndControl, operations::kClipEndDefault);
    operations::PrepareClipStart(command.OutputRoot());
    return command.Run(operations::ClipOutputs(),
                       operations::ClipWorker(command.Processing(), command.Tool()));
}

}  // namespace vantaro::cli
