#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/batch_runner.h"
#include "core/notice.h"
#include "operations/media_info.h"
#include "operations/picture_watermark.h"

namespace vantaro::operations {

inline constexpr const char* kPictureInPictureFolder = "已画中画";
inline constexpr const char* kInsetPathControl = "编辑框_画中画路径";
inline constexpr PositionBoxes kInsetPositionBoxes{"编辑框_X轴百分比2", "编辑框_Y轴百分比2",
                                                   "编辑框_X轴右边边距3", "编辑框_Y轴顶边边距3"};

// Before the batch: the output folder, then an empty inset path refused.
std::optional<core::Notice> CheckPictureInPictureStart(const std::string& outputRoot,
                                                       const std::string& insetPath);

// The inset scaled to 200 pixels wide and laid over the row's video at position "X:Y".
std::vector<std::string> BuildPictureInPictureCommand(
    const std::string& tool, const std::string& input, const std::string& inset,
    const std::string& position, const std::string& outputRoot, const std::string& stem,
    const MediaInfo& media = {}, double insetSeconds = -1);

core::BatchRunner::Worker PictureInPictureWorker(core::ProcessingContext& context,
                                                 std::string tool);

}  // namespace vantaro::operations
