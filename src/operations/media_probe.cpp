/*
 * Finds a video's display frame size, and the overlay position derived from it, from the text the
 * tool prints when it is given an input and no output. ProbeOutput runs the tool once and collects
 * that text. ReadMediaInfo's stream description is tried first, and the line-by-line frame-size
 * rule takes over only when that description yields no usable main video. OverlayPosition uses one
 * run for both the stream description and the position, so the file is probed once.
 */
#include "operations/media_probe.h"

#include "core/paths.h"
#include "core/text_rules.h"
#include "core/tool_runner.h"
#include "operations/pattern_matcher.h"

#include <algorithm>

namespace vantaro::operations {

// Because both groups may be empty, a bare "x" also matches, and its empty width is not "0", so it
// ends the search without changing size. In "avc1 / 0x31637661" the only match has width "0" and
// is passed over. In "1920x1080 [SAR 1:1]" the first match sets 1920 and 1080.
void ApplyFrameSizeRule(std::string_view text, FrameSize& size) {
    PatternMatcher matcher;
    if (!matcher.Search("([0-9]*)x([0-9]*)", text, false, false, true, true)) return;
    for (int n = 1; n <= matcher.MatchCount(); ++n) {
        std::string width = matcher.GroupText(n, 1);
        if (width == "0") continue;
        std::string height = matcher.GroupText(n, 2);
        if (!width.empty()) size.width = width;
        if (!height.empty()) size.height = height;
        return;
    }
}

namespace {

// Every video stream line feeds the same size, so with several video streams a later line's size
// replaces an earlier one's. Splitting on CR and LF separately turns a CR LF into an empty line,
// which holds no "Stream #" and is skipped.
FrameSize FrameSizeByRule(std::string_view output) {
    FrameSize size;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(start, end - start);
        if (line.find("Stream #") != std::string_view::npos &&
            line.find("Video:") != std::string_view::npos) {
            // Field by field, so that a codec name holding an "x" (xvid) in front of the size
            // cannot take the place of the size; the size field comes last and wins.
            for (std::size_t at = 0; at <= line.size();) {
                std::size_t comma = line.find(',', at);
                if (comma == std::string_view::npos) comma = line.size();
                ApplyFrameSizeRule(line.substr(at, comma - at), size);
                // A trailing comma gives one last empty field, and comma + 1 past the end ends the
                // loop.
                at = comma + 1;
            }
        }
        start = end + 1;
    }
    return size;
}

// Only a terminated run gives nothing. Any other end of the run gives the text collected so far,
// possibly empty, and ReadMediaInfo decides what it holds.
std::optional<std::string> ProbeOutput(core::ToolRunner& runner, const std::string& tool,
                                       const std::string& path,
                                       const std::function<bool()>& cancelled, int row) {
    std::string output;
    auto result = runner.Run(
        {tool, "-hide_banner", "-y", "-i", core::ToolPathArgument(path)},
        [&output](std::string_view chunk) { output.append(chunk); }, cancelled, {}, row);
    if (result.terminated) return std::nullopt;
    return output;
}

}  // namespace

// Rotation swaps the sides: a stream stored at 1920x1080 with rotation 90 gives width "1080" and
// height "1920". A missing main video, or a side of zero or less, gives the empty size, which
// FrameSizeFromOutput takes as the cue to fall back on the rule.
FrameSize DisplayedFrameSize(const MediaInfo& media) {
    const VideoStream* video = media.MainVideo();
    if (!video || video->width <= 0 || video->height <= 0) return {};
    return {std::to_string(video->DisplayWidth()), std::to_string(video->DisplayHeight())};
}

FrameSize FrameSizeFromOutput(std::string_view output) {
    FrameSize size = DisplayedFrameSize(ReadMediaInfo(output));
    return size.width.empty() ? FrameSizeByRule(output) : size;
}

std::optional<MediaInfo> ProbeMedia(core::ToolRunner& runner, const std::string& tool,
                                    const std::string& path, const std::function<bool()>& cancelled,
                                    int row) {
    auto output = ProbeOutput(runner, tool, path, cancelled, row);
    if (!output) return std::nullopt;
    return ReadMediaInfo(*output);
}

std::optional<FrameSize> ProbeFrameSize(core::ToolRunner& runner, const std::string& tool,
                                        const std::string& videoPath,
                                        const std::function<bool()>& cancelled, int row) {
    auto output = ProbeOutput(runner, tool, videoPath, cancelled, row);
    if (!output) return std::nullopt;
    return FrameSizeFromOutput(*output);
}

std::string OverlayPositionText(const FrameSize& size, std::string_view xPercent,
                                std::string_view yPercent, std::string_view xMargin,
                                std::string_view yMargin) {
    auto axis = [](std::string_view extent, std::string_view percent, std::string_view margin) {
        // Example: width 1366, 33 percent and margin 0 give 13.66 * 33 = 450.78, cast to 450.
        // Width 1920, 50 percent and margin 100 give 860.
        double value = static_cast<double>(core::TextToInt(extent)) / 100.0 *
                           static_cast<double>(core::TextToInt(percent)) -
                       static_cast<double>(core::TextToInt(margin));
        // A garbled size line can hold a width far past any real frame; clamp before the
        // conversion so the product of two large numbers cannot overflow the integer.
        constexpr double kLimit = 1e15;
        return std::to_string(static_cast<long long>(std::clamp(value, -kLimit, kLimit)));
    };
    return axis(size.width, xPercent, xMargin) + ":" + axis(size.height, yPercent, yMargin);
}

std::optional<std::string> OverlayPosition(core::ToolRunner& runner, const std::string& tool,
                                           const std::string& videoPath, std::string_view xPercent,
                                           std::string_view yPercent, std::string_view xMargin,
                                           std::string_view yMargin,
                                           const std::function<bool()>& cancelled, int row,
                                           MediaInfo* media) {
    auto output = ProbeOutput(runner, tool, videoPath, cancelled, row);
    if (!output) return std::nullopt;
    if (media) *media = ReadMediaInfo(*output);
    return OverlayPositionText(FrameSizeFromOutput(*output), xPercent, yPercent, xMargin, yMargin);
}

}  // namespace vantaro::operations
