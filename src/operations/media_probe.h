#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "operations/media_info.h"

namespace vantaro::core {
class ToolRunner;
}

namespace vantaro::operations {

// A frame size as texts, each empty until a value has been found.
struct FrameSize {
    std::string width;
    std::string height;
};

// The frame-size rule on one piece of tool output: the first "<digits>x<digits>" (either case of
// x) whose width is not exactly "0" (which passes over hexadecimal tags like 0x31637661). A
// non-empty width or height found replaces the one in size; an empty one leaves it.
void ApplyFrameSizeRule(std::string_view text, FrameSize& size);

// Reads the frame size out of the tool's description of the file: the size the video is shown
// at (a picture turned by a quarter by its display matrix is decoded upright, its sides
// swapped), of the first video stream that is not a cover picture. Where no stream line reads
// whole, the rule sees only the video stream lines, one comma-separated field at a time:
// anywhere else "libx264" (in the build configuration or an encoder tag) would read as a height
// of 264, and the "x" of "xvid" before the size would hide it.
FrameSize FrameSizeFromOutput(std::string_view output);

// Runs the tool on the file (an argument vector, no output file) and reads its streams, on the
// caller's runner as the frame-size probe is; nothing when it was stopped.
std::optional<MediaInfo> ProbeMedia(core::ToolRunner& runner, const std::string& tool,
                                    const std::string& path,
                                    const std::function<bool()>& cancelled = {}, int row = -1);

// The frame size of a probed file, as FrameSizeFromOutput gives it.
FrameSize DisplayedFrameSize(const MediaInfo& media);

// Runs the tool on the video (an argument vector, no output file) and reads its frame size. The
// run goes through the caller's runner so that the stops that reach the caller's steps reach the
// probe too; nothing when it was ended that way (or `cancelled` said so) before it answered.
// `row`, when given, names the list row the probe works for, so that a stop of that row alone
// ends it.
std::optional<FrameSize> ProbeFrameSize(core::ToolRunner& runner, const std::string& tool,
                                        const std::string& videoPath,
                                        const std::function<bool()>& cancelled = {}, int row = -1);

// X = W / 100.0 * px - mx and Y = H / 100.0 * py - my in double precision, each truncated toward
// zero; every text read by the text-to-integer rule. Gives "X:Y" (the overlay's position).
std::string OverlayPositionText(const FrameSize& size, std::string_view xPercent,
                                std::string_view yPercent, std::string_view xMargin,
                                std::string_view yMargin);

// The overlay position for a video: its probed frame size put through the rule above; nothing
// when the probe was stopped. `media`, when given, receives what the probe read of the file.
std::optional<std::string> OverlayPosition(core::ToolRunner& runner, const std::string& tool,
                                           const std::string& videoPath, std::string_view xPercent,
                                           std::string_view yPercent, std::string_view xMargin,
                                           std::string_view yMargin,
                                           const std::function<bool()>& cancelled = {},
                                           int row = -1, MediaInfo* media = nullptr);

}  // namespace vantaro::operations
