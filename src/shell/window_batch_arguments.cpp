#include "shell/window_batch_arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "core/control_values.h"
#include "core/processing_batch.h"
#include "core/text_rules.h"
#include "core/tool_runner.h"
#include "operations/clip.h"
#include "operations/conversion.h"
#include "operations/effect_chain.h"
#include "operations/effect_recipes.h"
#include "operations/picture_in_picture.h"
#include "operations/picture_watermark.h"
#include "operations/segmented_encode.h"
#include "operations/subtitle_burn_in.h"
#include "operations/watermark_removal.h"

namespace vantaro::shell {

namespace {

constexpr std::array<WindowOperation, 7> kOperations = {{
    {"convert", operations::kConversionFolder, "按钮_下载"},
    {"effects", operations::kEffectsFolder, "按钮_杂项"},
    {"watermark", operations::kWatermarkFolder, "按钮_图片水印"},
    {"delogo", operations::kRemovalFolder, "按钮_去水印"},
    {"subtitle", operations::kSubtitleFolder, "按钮_水印"},
    {"clip", operations::kClipFolder, "按钮_剪辑视频"},
    {"pip", operations::kPictureInPictureFolder, "按钮_画中画"},
}};

// How one option of a subcommand stands for controls of the window.
enum class Kind {
    Text,      // --name=TEXT: the box's text as it is
    Number,    // --name=N: the box's leading number, as the worker reads it (the option takes
               // whole numbers only)
    Seconds,   // --name=N: the silence limit as the runner takes it
    Flag,      // --name: present when the box is checked
    Optional,  // --name=TEXT: present when `checkBox` is checked, with the edit box's text
    Choice,    // --name=WORD: the combo box's index as one of `choices`
    Recipes,   // --recipe=N,N...: the checked effect boxes by recipe number
    Colour,    // --colour=#RRGGBB: the picker's 0x00BBGGRR
    Rect,      // --rect=X:Y:W:H: the first four removal boxes
    Split,     // --split=auto: present when the box is checked
};

struct Binding {
    std::string option;
    Kind kind = Kind::Text;
    std::string control;
    std::string checkBox;
    std::vector<std::string> choices;
};

void AddPosition(std::vector<Binding>& bindings, const operations::PositionBoxes& boxes) {
    bindings.push_back({"x-percent", Kind::Number, boxes.xPercent, {}, {}});
    bindings.push_back({"y-percent", Kind::Number, boxes.yPercent, {}, {}});
    bindings.push_back({"x-margin", Kind::Number, boxes.xMargin, {}, {}});
    bindings.push_back({"y-margin", Kind::Number, boxes.yMargin, {}, {}});
}

std::vector<Binding> OwnBindings(std::string_view command) {
    std::vector<Binding> bindings;
    if (command == "convert") {
        std::vector<std::string> formats;
        for (int i = 0; auto extension = operations::OutputExtension(i); ++i) {
            formats.push_back(extension->substr(1));
        }
        bindings.push_back({"format", Kind::Choice, operations::kFormatControl, {}, formats});
    } else if (command == "effects") {
        bindings.push_back({"recipe", Kind::Recipes, {}, {}, {}});
        for (const auto& setting : operations::kEffectSettings) {
            const bool colour = std::string_view(setting.option) == operations::kGridColour.option;
            bindings.push_back(
                {setting.option, colour ? Kind::Colour : Kind::Text, setting.control, {}, {}});
        }
    } else if (command == "watermark") {
        bindings.push_back({"logo", Kind::Text, operations::kLogoPathControl, {}, {}});
        bindings.push_back({"preset", Kind::Text, operations::kPresetControl, {}, {}});
        AddPosition(bindings, operations::kWatermarkPositionBoxes);
    } else if (command == "delogo") {
        bindings.push_back({"rect", Kind::Rect, {}, {}, {}});
        bindings.push_back({"band", Kind::Text, operations::kRemovalBoxes[4], {}, {}});
        bindings.push_back({"show", Kind::Flag, operations::kShowFrameControl, {}, {}});
    } else if (command == "subtitle") {
        bindings.push_back({"ass", Kind::Text, operations::kSubtitlePathControl, {}, {}});
        bindings.push_back(
            {"encoder", Kind::Choice, operations::kEncoderChoiceControl, {}, {"nvenc", "x264"}});
        const char* names[] = {"size", "bitrate", "fps"};
        for (int i = 0; i < 3; ++i) {
            const auto& option = operations::kSubtitleOptions[i];
            bindings.push_back({names[i], Kind::Optional, option.editBox, option.checkBox, {}});
        }
    } else if (command == "clip") {
        bindings.push_back({"from", Kind::Text, operations::kClipStartControl, {}, {}});
        bindings.push_back({"to", Kind::Text, operations::kClipEndControl, {}, {}});
    } else if (command == "pip") {
        bindings.push_back({"video", Kind::Text, operations::kInsetPathControl, {}, {}});
        AddPosition(bindings, operations::kInsetPositionBoxes);
    }
    return bindings;
}

std::vector<Binding> Bindings(std::string_view command) {
    std::vector<Binding> bindings = OwnBindings(command);
    // What every local operation takes: the root, the rows at once, the silence limit.
    bindings.push_back({"out", Kind::Text, operations::kOutputRootControl, {}, {}});
    bindings.push_back({"jobs", Kind::Number, core::kRowsAtOnceControl, {}, {}});
    bindings.push_back({"stall-timeout", Kind::Seconds, "编辑框_无响应超时", {}, {}});
    // A conversion copies its streams: it has nothing to encode in slices.
    if (command != "convert")
        bindings.push_back({"split", Kind::Split, operations::kSplitControl, {}, {}});
    return bindings;
}

// The picker keeps red in the lowest byte; the option is written red first, as colours are.
std::string ColourText(unsigned long value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int byte = 0; byte < 3; ++byte) {
        const unsigned long part = (value >> (8 * byte)) & 0xFF;
        text += kDigits[part >> 4];
        text += kDigits[part & 0xF];
    }
    return text;
}

std::optional<std::string> ColourValue(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned long rgb = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data() + 1, end, rgb, 16);
    if (error != std::errc() || stop != end) return std::nullopt;
    return std::to_string(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::string Option(const std::string& name, const std::string& value) {
    return "--" + name + "=" + value;
}

std::optional<std::string> OptionOf(const Binding& binding, const core::ControlValues& controls) {
    switch (binding.kind) {
        case Kind::Text:
            return Option(binding.option, controls.Text(binding.control));
        case Kind::Number:
            return Option(binding.option,
                          std::to_string(core::TextToInt(controls.Text(binding.control))));
        case Kind::Seconds: {
            const long long seconds = core::TextToInt(controls.Text(binding.control));
            return Option(binding.option, std::to_string(std::clamp<long long>(
                                              seconds, 0, core::kLongestStallSeconds)));
        }
        case Kind::Flag:
            if (!controls.Checked(binding.control)) return std::nullopt;
            return "--" + binding.option;
        case Kind::Optional:
            if (!controls.Checked(binding.checkBox)) return std::nullopt;
            return Option(binding.option, controls.Text(binding.control));
        case Kind::Choice: {
            const long long index = controls.Number(binding.control, -1);
            if (index < 0 || index >= static_cast<long long>(binding.choices.size())) {
                return std::nullopt;
            }
            return Option(binding.option, binding.choices[static_cast<std::size_t>(index)]);
        }
        case Kind::Recipes: {
            std::string numbers;
            for (const auto& recipe : operations::EffectRecipes()) {
                if (!controls.Checked(recipe.checkBox)) continue;
                numbers += (numbers.empty() ? "" : ",") + std::to_string(recipe.number);
            }
            return Option(binding.option, numbers);
        }
        case Kind::Colour:
            return Option(binding.option, ColourText(static_cast<unsigned long>(
                                              controls.Number(binding.control, 0) & 0xFFFFFF)));
        case Kind::Split:
            if (!operations::ReadSplitRequest(controls).automatic) return std::nullopt;
            return Option(binding.option, "auto");
        case Kind::Rect: {
            std::string rect;
            for (int box = 0; box < 4; ++box) {
                rect += (box ? ":" : "") + controls.Text(operations::kRemovalBoxes[box]);
            }
            return Option(binding.option, rect);
        }
    }
    return std::nullopt;
}

using Controls = std::vector<std::pair<std::string, std::string>>;

// What a present or absent option sets.
void ControlsOf(const Binding& binding, const std::optional<std::string>& value,
                Controls& controls) {
    switch (binding.kind) {
        case Kind::Text:
        case Kind::Number:
        case Kind::Seconds:
            if (value) controls.emplace_back(binding.control, *value);
            break;
        case Kind::Flag:
            controls.emplace_back(binding.control, value ? "1" : "0");
            break;
        case Kind::Split:
            controls.emplace_back(binding.control, value == "auto" ? "1" : "0");
            break;
        case Kind::Optional:
            controls.emplace_back(binding.checkBox, value ? "1" : "0");
            if (value) controls.emplace_back(binding.control, *value);
            break;
        case Kind::Choice:
            for (std::size_t i = 0; value && i < binding.choices.size(); ++i) {
                if (binding.choices[i] == *value) {
                    controls.emplace_back(binding.control, std::to_string(i));
                }
            }
            break;
        case Kind::Recipes: {
            std::set<std::string> numbers;
            std::string rest = value.value_or("");
            for (std::size_t comma; (comma = rest.find(',')) != std::string::npos;) {
                numbers.insert(rest.substr(0, comma));
                rest.erase(0, comma + 1);
            }
            numbers.insert(rest);
            for (const auto& recipe : operations::EffectRecipes()) {
                controls.emplace_back(recipe.checkBox,
                                      numbers.count(std::to_string(recipe.number)) ? "1" : "0");
            }
            break;
        }
        case Kind::Colour:
            if (auto colour = value ? ColourValue(*value) : std::nullopt) {
                controls.emplace_back(binding.control, *colour);
            }
            break;
        case Kind::Rect: {
            // As the command line splits it: the first three colons end X, Y and W.
            std::string rest = value.value_or("");
            for (int box = 0; value && box < 4; ++box) {
                const auto colon = box < 3 ? rest.find(':') : std::string::npos;
                controls.emplace_back(operations::kRemovalBoxes[box], rest.substr(0, colon));
                rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
            }
            break;
        }
    }
}

}  // namespace

const WindowOperation* OperationOfFolder(std::string_view folder) {
    for (const auto& operation : kOperations) {
        if (folder == operation.folder) return &operation;
    }
    return nullptr;
}

const WindowOperation* OperationOfCommand(std::string_view command) {
    for (const auto& operation : kOperations) {
        if (command == operation.command) return &operation;
    }
    return nullptr;
}

std::vector<std::string> BatchArguments(const WindowOperation& operation,
                                        const core::ControlValues& controls,
                                        const std::vector<std::string>& inputs) {
    std::vector<std::string> arguments;
    for (const auto& binding : Bindings(operation.command)) {
        if (auto option = OptionOf(binding, controls)) arguments.push_back(std::move(*option));
    }
    arguments.push_back("--");
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    return arguments;
}

std::vector<std::pair<std::string, std::string>> ControlsOfArguments(
    const WindowOperation& operation, const std::vector<std::string>& arguments) {
    std::map<std::string, std::optional<std::string>> given;
    for (const auto& argument : arguments) {
        if (argument == "--") break;
        if (argument.rfind("--", 0) != 0) continue;
        const auto equals = argument.find('=');
        const std::string name =
            argument.substr(2, equals == std::string::npos ? equals : equals - 2);
        given[name] = equals == std::string::npos ? std::optional<std::string>()
                                                  : argument.substr(equals + 1);
    }
    Controls controls;
    for (const auto& binding : Bindings(operation.command)) {
        auto found = given.find(binding.option);
        std::optional<std::string> value;
        if (found != given.end()) value = found->second.value_or("");
        ControlsOf(binding, value, controls);
    }
    return controls;
}

}  // namespace vantaro::shell
