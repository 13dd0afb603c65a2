#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/batch_runner.h"
#include "core/notice.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::operations {

// Control names the conversion reads.
inline constexpr const char* kOutputRootControl = "编辑框_下载路径";
inline constexpr const char* kFormatControl = "组合框_选择输出格式";
inline constexpr const char* kConversionFolder = "已转码";

// The extension for a selection of the format box: 0 MP4, 1 FLV, 2 MKV, 3 TS; none otherwise.
std::optional<std::string> OutputExtension(int formatIndex);

// The start checks before a conversion batch, with their side effects in order: the output
// folder is created under the root, the first row must have a path, the duration, progress and
// speed columns are emptied, the root must exist, and a format must be chosen. Returns the
// notice that refuses the start, or nothing when the batch may start.
std::optional<core::Notice> CheckConversionStart(core::ProcessingContext& context,
                                                 const std::string& outputRoot, int formatIndex);

// The conversion of one file: streams copied into the new container, the output overwritten.
std::vector<std::string> BuildConversionCommand(const std::string& tool, const std::string& input,
                                                const std::string& outputRoot,
                                                const std::string& stem,
                                                const std::string& extension);

// The worker for one row of a conversion batch. The output root is read when the row starts.
core::BatchRunner::Worker ConversionWorker(core::ProcessingContext& context, std::string tool,
                                           std::string extension);

}  // namespace vantaro::operations
