#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "commands.h"
#include "operation_command.h"
#include "operations/batch_outputs.h"
#include "operations/effect_chain.h"
#include "operations/effect_recipes.h"

namespace vantaro::cli {

namespace {

constexpr const char* kRecipeRefusal = "--recipe 取效果编号 1 到 29，以逗号分隔";

// The settings taken as they are written; the colour is read as #RRGGBB.
bool TakenAsWritten(const operations::EffectSetting& setting) {
    return std::string_view(setting.option) != operations::kGridColour.option;
}

// "#RRGGBB" or "RRGGBB" as the colour picker's value 0x00BBGGRR; nothing when malformed.
std::optional<std::string> PickerValue(std::string text) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    auto rgb = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    std::uint32_t bgr = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return std::to_string(bgr);
}

}  // namespace

int RunEffects(const std::vector<std::string>& args) {
    OperationCommand command(args, "effects");
    // The recipes are the subcommand's point: without them nothing else is worth checking.
    if (!command.Options().Error().empty()) return Refuse(command.Options().Error());
    std::istringstream numbers(command.Options().ValueOr("recipe", ""));
    std::set<int> checked;
    for (std::string item; std::getline(numbers, item, ',');) {
        char* end = nullptr;
        long number = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || number < 1 || number > operations::kEffectRecipeCount) {
            return Refuse(kRecipeRefusal);
        }
        checked.insert(static_cast<int>(number));
    }
    if (checked.empty()) return Refuse(kRecipeRefusal);
    std::string colour = operations::kGridColour.defaultText;
    if (auto text = command.Options().Value("colour")) {
        auto value = PickerValue(*text);
        if (!value) return Refuse("--colour 取 #RRGGBB 形式的颜色：" + *text);
        colour = *value;
    }
    if (auto refused = command.Prepare()) return *refused;

    for (const auto& recipe : operations::EffectRecipes()) {
        command.Controls().SetChecked(recipe.checkBox, checked.count(recipe.number) > 0);
    }
    for (const auto& s : operations::kEffectSettings) {
        if (TakenAsWritten(s)) command.SetFromOption(s.option, s.control, s.defaultText);
    }
    command.Controls().Set(operations::kGridColour.control, colour);
    if (!command.DryRun()) operations::PrepareEffectsStart(command.OutputRoot());
    return command.Run(operations::EffectsOutputs(),
                       operations::EffectChainWorker(command.Processing(), command.Tool()));
}

}  // namespace vantaro::cli
