#pragma once

#include <string>
#include <vector>

#include "core/batch_runner.h"
#include "operations/media_info.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::operations {

inline constexpr const char* kClipFolder = "已剪辑视频";
inline constexpr const char* kClipStartControl = "编辑框_剪辑开始";
inline constexpr const char* kClipEndControl = "编辑框_剪辑结束";
inline constexpr const char* kClipStartDefault = "00:00:10";
inline constexpr const char* kClipEndDefault = "00:00:20";

// Before the batch: the output folder.
void PrepareClipStart(const std::string& outputRoot);

// The span from `from` to `to` (absolute times in the source), cut after decoding.
std::vector<std::string> BuildClipCommand(const std::string& tool, const std::string& input,
                                          const std::string& from, const std::string& to,
                                          const std::string& outputRoot, const std::string& stem,
                                          const MediaInfo& media = {});

core::BatchRunner::Worker ClipWorker(core::ProcessingContext& context, std::string tool);

}  // namespace vantaro::operations
