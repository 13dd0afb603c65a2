#include <iostream>

#include "commands.h"
#include "operation_command.h"
#include "operations/batch_outputs.h"
#include "operations/tool_capabilities.h"
#include "operations/watermark_removal.h"

namespace vantaro::cli {

int RunDelogo(const std::vector<std::string>& args) {
    OperationCommand command(args, {"rect", "band"}, {"show"},
                             "delogo [--rect X:Y:W:H] [--band N] [--show] [--out ROOT] [--json] "
                             "PATH...");
    if (auto refused = command.Prepare()) return *refused;
    // X, Y and W end at the first three colons; whatever follows is the height, so a malformed
    // rectangle still reaches the tool as four values and fails the rows there.
    std::string rest = command.Options().ValueOr("rect", "75:3:1:5");
    for (int box = 0; box < 3; ++box) {
        auto colon = rest.find(':');
        command.Controls().Set(operations::kRemovalBoxes[box], rest.substr(0, colon));
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    }
    command.Controls().Set(operations::kRemovalBoxes[3], rest);
    command.SetFromOption("band", operations::kRemovalBoxes[4], operations::kRemovalDefaults[4]);
    command.Controls().SetChecked(operations::kShowFrameControl, command.Options().Has("show"));
    operations::PrepareRemovalStart(command.OutputRoot());
    if (auto encoder =
            operations::HardwareH264Encoder(command.Tool(), command.Processing().runner)) {
        std::cerr << operations::FallbackNote(*encoder);
    }
    return command.Run(operations::RemovalOutputs(),
                       operations::RemovalWorker(command.Processing(), command.Tool()));
}

}  // namespace vantaro::cli
