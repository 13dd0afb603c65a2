#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/batch_runner.h"
#include "core/notice.h"
#include "operations/media_info.h"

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
// Every video, sound and subtitle stream of `media` that the container carries is kept (MP4 takes
// text subtitles as mov_text); for one video and one sound track the tool's own pick is left.
std::vector<std::string> BuildConversionCommand(const std::string& tool, const std::string& input,
                                                const std::string& outputRoot,
                                                const std::string& stem,
                                                const std::string& extension,
                                                const MediaInfo& media = {});

// Whether a conversion of `media` into `extension` must look at its result for a video: only a
// TS output can lose the video with the tool exiting 0. The MP4, Matroska and FLV muxers refuse a
// codec they cannot carry, so the tool fails and says why; TS takes any codec it does not know as
// a stream of private data, and only the codecs it carries as video (H.264, HEVC, MPEG-1 and
// MPEG-2 video, whose every key frame repeats the headers that give the picture's size) are sure
// to arrive as one. A source without video has nothing to lose.
bool NeedsCarriageCheck(const MediaInfo& media, const std::string& extension);

// Whether the converted file at `output` holds a video a player can show (a size above 0x0),
// when `media`, its source, had one; otherwise false with a reason naming the codec and the
// container. Probed on the context's runner for the row.
bool VideoCarried(core::ProcessingContext& context, const std::string& tool, int row,
                  const MediaInfo& media, const std::string& output, const std::string& extension,
                  std::string& reason);

// The worker for one row of a conversion batch. The output root is read when the row starts.
// Streams the container cannot carry are named on the log and left with the row as a warning,
// as is a rotation the container cannot keep.
core::BatchRunner::Worker ConversionWorker(core::ProcessingContext& context, std::string tool,
                                           std::string extension);

}  // namespace vantaro::operations
