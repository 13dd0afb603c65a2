/*
 * Runs the delogo subcommand: it validates the --rect box, lets OperationCommand prepare the
 * shared options, stores the box, the band and the show-frame choice as removal controls, and runs
 * the removal worker over every row.
 */
#include <iostream>
#include <regex>

#include "commands.h"
#include "operation_command.h"
#include "operations/batch_outputs.h"
#include "operations/tool_capabilities.h"
#include "operations/watermark_removal.h"
#include "shown_text.h"

namespace vantaro::cli {

int RunDelogo(const std::vector<std::string>& args) {
    OperationCommand command(args, "delogo");
    if (!command.Options().Error().empty()) return Refuse(command.Options().Error());
    // Four whole numbers, or every row would fail in the tool for the same typo.
    static const std::regex rectangle("[0-9]{1,5}:[0-9]{1,5}:[0-9]{1,5}:[0-9]{1,5}");
    std::string rest = command.Options().ValueOr("rect", "75:3:1:5");
    if (!std::regex_match(rest, rectangle)) {
        return Refuse("--rect 取 X:Y:W:H 四个整数（像素）：" + rest);
    }
    if (auto refused = command.Prepare()) return *refused;
    // Peels the first three fields off at each colon and leaves the fourth in rest; "10:20:300:40"
    // sets boxes 0 to 3 to 10, 20, 300 and 40. The regex above guarantees the four fields.
    for (int box = 0; box < 3; ++box) {
        auto colon = rest.find(':');
        command.Controls().Set(operations::kRemovalBoxes[box], rest.substr(0, colon));
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    }
    command.Controls().Set(operations::kRemovalBoxes[3], rest);
    command.SetFromOption("band", operations::kRemovalBoxes[4], operations::kRemovalDefaults[4]);
    command.Controls().SetChecked(operations::kShowFrameControl, command.Options().Has("show"));
    if (!command.DryRun()) operations::PrepareRemovalStart(command.OutputRoot());
    // When a hardware H.264 encoder is reported, its fallback note is printed on stderr before the
    // rows run.
    if (auto encoder =
            operations::HardwareH264Encoder(command.Tool(), command.Processing().runner)) {
        std::cerr << Shown(operations::FallbackNote(*encoder));
    }
    return command.Run(operations::RemovalOutputs(),
                       operations::RemovalWorker(command.Processing(), command.Tool()));
}

}  // namespace vantaro::cli
