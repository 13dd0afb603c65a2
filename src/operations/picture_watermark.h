#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/batch_runner.h"
#include "core/notice.h"
#include "operations/media_info.h"

namespace vantaro::core {
class ControlValues;
struct ProcessingContext;
}  // namespace vantaro::core

namespace vantaro::operations {

inline constexpr const char* kWatermarkFolder = "已添加图片";
inline constexpr const char* kLogoPathControl = "编辑框_LOGO路径";
inline constexpr const char* kPresetControl = "组合框_图片";

// The custom position's four boxes, with their designed defaults. Picture-in-picture keeps its
// own four boxes with the same defaults.
struct PositionBoxes {
    const char* xPercent;
    const char* yPercent;
    const char* xMargin;
    const char* yMargin;
};
inline constexpr PositionBoxes kWatermarkPositionBoxes{"编辑框_X轴百分比", "编辑框_Y轴百分比",
                                                       "编辑框_X轴右边边距", "编辑框_Y轴顶边边距"};
inline constexpr const char* kPositionDefaults[4] = {"75", "3", "1", "5"};

// The overlay position of the boxes for a video: its frame size, probed on the context's runner
// for the list row `row` (-1: none), put through them; nothing when the probe was stopped.
std::optional<std::string> OverlayPositionFromBoxes(core::ProcessingContext& context,
                                                    const PositionBoxes& boxes,
                                                    const std::string& tool,
                                                    const std::string& videoPath, int row = -1,
                                                    MediaInfo* media = nullptr);

// Presets of the position box: 0 "自定义", 1 "左上角", 2 "左下角", 3 "右上角", 4 "右下角".
inline constexpr int kPresetCount = 5;
// The four custom boxes are editable only with "自定义".
inline bool CustomPositionBoxesEnabled(int preset) {
    return preset == 0;
}

// Before the batch: the output folder, then an empty logo path refused.
std::optional<core::Notice> CheckWatermarkStart(const std::string& outputRoot,
                                                const std::string& logoPath);

// The command for a row. `position` is the custom position "X:Y", used by preset 0 only; a
// corner preset also names libx264. Where the video has a cover picture beside it, the overlay
// names its inputs, so the logo goes on the video and not on the cover.
std::vector<std::string> BuildWatermarkCommand(const std::string& tool, const std::string& input,
                                               const std::string& logo, int preset,
                                               const std::string& position,
                                               const std::string& outputRoot,
                                               const std::string& stem,
                                               const MediaInfo& media = {});

// Probes every row's frame size (whatever the preset) and reads the controls when the row starts.
core::BatchRunner::Worker WatermarkWorker(core::ProcessingContext& context, std::string tool);

}  // namespace vantaro::operations
