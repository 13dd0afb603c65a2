#include <iostream>

#include "commands.h"
#include "operation_command.h"
#include "operations/batch_outputs.h"
#include "operations/subtitle_burn_in.h"
#include "operations/tool_capabilities.h"

namespace vantaro::cli {

int RunSubtitle(const std::vector<std::string>& args) {
    OperationCommand command(args, {"ass", "encoder", "size", "bitrate", "fps"}, {},
                             "subtitle --ass FILE [--encoder nvenc|x264] [--size WxH] "
                             "[--bitrate R] [--fps N] [--out ROOT] [--json] PATH...");
    if (auto refused = command.Prepare()) return *refused;
    const std::string encoder = command.Options().ValueOr("encoder", "nvenc");
    if (encoder != "nvenc" && encoder != "x264") return Refuse("--encoder must be nvenc or x264");
    command.Controls().Set(operations::kEncoderChoiceControl, encoder == "nvenc" ? "0" : "1");
    // An option given is the page's option checked with that text.
    const char* optionNames[] = {"size", "bitrate", "fps"};
    for (int i = 0; i < 3; ++i) {
        const auto& option = operations::kSubtitleOptions[i];
        auto value = command.Options().Value(optionNames[i]);
        command.Controls().SetChecked(option.checkBox, value.has_value());
        command.Controls().Set(option.editBox, value.value_or(option.defaultText));
    }
    const std::string subtitle = command.PathOption("ass");
    command.Controls().Set(operations::kSubtitlePathControl, subtitle);
    if (auto refusal = operations::CheckSubtitleStart(command.OutputRoot(), subtitle)) {
        return Refuse(*refusal);
    }
    if (encoder == "nvenc") {
        if (auto encoder =
                operations::HardwareH264Encoder(command.Tool(), command.Processing().runner)) {
            std::cerr << operations::FallbackNote(*encoder);
        }
    }
    return command.Run(
        operations::SubtitleOutputs(subtitle, operations::SubtitleCopyPath(subtitle)),
        operations::SubtitleWorker(command.Processing(), command.Tool()));
}

}  // namespace vantaro::cli
