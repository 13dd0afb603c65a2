#pragma once

#include <array>
#include <string>
#include <vector>

#include "operations/media_info.h"

namespace vantaro::core {
class ControlValues;
}

namespace vantaro::operations {

// One effect: the check box that enables it and its caption, numbered 1 to 29 in the order the
// chain applies them.
struct EffectRecipe {
    int number;
    const char* checkBox;
    const char* caption;
};

inline constexpr int kEffectRecipeCount = 29;
const std::array<EffectRecipe, kEffectRecipeCount>& EffectRecipes();

// A setting of the effects page: its control, its designed default and the command-line option
// that sets it (vantaro-cli effects takes them, and the window journals its batches with them).
struct EffectSetting {
    const char* control;
    const char* defaultText;
    const char* option;
};
inline constexpr EffectSetting kCutSeconds{"编辑框_剪切时间", "1", "cut"};
inline constexpr EffectSetting kGridX{"编辑框_网格x", "4", "grid-x"};
inline constexpr EffectSetting kGridY{"编辑框_网格y", "6", "grid-y"};
inline constexpr EffectSetting kLineWidth{"编辑框_线宽", "2", "line-width"};
inline constexpr EffectSetting kGridAlpha{"编辑框_网格透明度", "50", "alpha"};
// 0x00BBGGRR as decimal text; red.
inline constexpr EffectSetting kGridColour{"颜色选择器1", "255", "colour"};
inline constexpr EffectSetting kScrollSpeed{"编辑框_滚动速度", "4", "scroll-speed"};
inline constexpr EffectSetting kSaturation{"编辑框_饱和度", "1", "saturation"};
inline constexpr EffectSetting kBrightness{"编辑框_亮度", "1", "brightness"};
inline constexpr EffectSetting kHue{"编辑框_色调", "1", "hue"};
inline constexpr EffectSetting kBitRate{"编辑框_比特率", "3000", "bitrate"};
inline constexpr std::array<EffectSetting, 11> kEffectSettings = {
    kCutSeconds,  kGridX,      kGridY,      kLineWidth, kGridAlpha, kGridColour,
    kScrollSpeed, kSaturation, kBrightness, kHue,       kBitRate};

// The settings as the recipes use them, read when a recipe is reached.
struct EffectSettings {
    std::string cutSeconds = kCutSeconds.defaultText;
    std::string gridX = kGridX.defaultText;
    std::string gridY = kGridY.defaultText;
    std::string lineWidth = kLineWidth.defaultText;
    std::string gridAlpha = kGridAlpha.defaultText;
    std::string gridColour = kGridColour.defaultText;
    std::string scrollSpeed = kScrollSpeed.defaultText;
    std::string saturation = kSaturation.defaultText;
    std::string brightness = kBrightness.defaultText;
    std::string hue = kHue.defaultText;
    std::string bitRate = kBitRate.defaultText;
};
EffectSettings ReadEffectSettings(const core::ControlValues& controls);

// The alpha of the grid: the whole number of the text divided by 100, in shortest form.
std::string GridAlphaText(const std::string& percent);

// One run of the tool for recipe `number`: reads `in` (more than once for recipes 15 and 28)
// and writes `out`, overwriting it. `media` is what `in` holds; the recipe is fitted to it
// (FitEncodingArguments), and a layout of more than two channels survives a reversed sound.
std::vector<std::string> BuildEffectCommand(const std::string& tool, int number,
                                            const EffectSettings& settings, const std::string& in,
                                            const std::string& out, const MediaInfo& media = {});

}  // namespace vantaro::operations
