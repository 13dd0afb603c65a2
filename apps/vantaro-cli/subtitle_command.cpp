#include <iostream>
#include <regex>

#include "commands.h"
#include "operation_command.h"
#include "operations/batch_outputs.h"
#include "operations/subtitle_burn_in.h"
#include "operations/tool_capabilities.h"
#include "shown_text.h"

namespace vantaro::cli {

int RunSubtitle(const std::vector<std::string>& args) {
    OperationCommand command(args, "subtitle");
    if (!command.Options().Error().empty()) return Refuse(command.Options().Error());
    // The tool would take a malformed size or rate only to fail every row with it.
    static const std::regex size("[0-9]{1,5}[x*][0-9]{1,5}");
    static const std::regex rate("[0-9]{1,7}(\\.[0-9]{1,3})?[kKmM]?");
    if (auto text = command.Options().Value("size"); text && !std::regex_match(*text, size)) {
        return Refuse("--size 取 宽x高 形式的画面尺寸（如 1280x720）：" + *text);
    }
    if (auto text = command.Options().Value("bitrate"); text && !std::regex_match(*text, rate)) {
        return Refuse("--bitrate 取码率，如 512k 或 2M：" + *text);
    }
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
    if (!command.DryRun()) {
        if (auto refusal = operations::CheckSubtitleStart(command.OutputRoot(), subtitle)) {
            return Refuse(*refusal);
        }
    }
    if (encoder == "nvenc") {
        if (auto encoder =
                operations::HardwareH264Encoder(command.Tool(), command.Processing().runner)) {
            std::cerr << Shown(operations::FallbackNote(*encoder));
        }
    }
    return command.Run(
        operations::SubtitleOutputs(subtitle, operations::SubtitleCopyPath(subtitle)),
        operations::SubtitleWorker(command.Processing(), command.Tool()));
}

}  // namespace vantaro::cli
