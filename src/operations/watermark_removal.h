#pragma once

#include <string>
#include <vector>

#include "core/batch_runner.h"
#include "operations/media_info.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::operations {

inline constexpr const char* kRemovalFolder = "已去除水印";
// The five boxes of the rectangle, in the order they are joined, with their designed defaults.
inline constexpr const char* kRemovalBoxes[5] = {"编辑框_X轴", "编辑框_Y轴", "编辑框_X轴宽度",
                                                 "编辑框_Y轴宽度", "编辑框_边缘厚度"};
inline constexpr const char* kRemovalDefaults[5] = {"75", "3", "1", "5", "25"};
inline constexpr const char* kShowFrameControl = "选择框1";

// The typed rectangle: x, y, width, height and edge thickness.
struct RemovalRectangle {
    std::string x, y, width, height, band;
};

// "x:y:w:h[:band]", each text one value of the filter. The edge thickness is left out for a
// tool whose delogo filter no longer takes it.
std::string RectangleText(const RemovalRectangle& rectangle, bool withBand);

// Before the batch: the output folder.
void PrepareRemovalStart(const std::string& outputRoot);

std::vector<std::string> BuildRemovalCommand(const std::string& tool, const std::string& input,
                                             const std::string& rectangleText, bool showFrame,
                                             const std::string& encoder,
                                             const std::string& outputRoot, const std::string& stem,
                                             const MediaInfo& media = {});

// Uses h264_nvenc where it opens and libx264 otherwise (said on the console).
core::BatchRunner::Worker RemovalWorker(core::ProcessingContext& context, std::string tool);

}  // namespace vantaro::operations
