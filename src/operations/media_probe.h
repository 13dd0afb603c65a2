#pragma once

#include <string>
#include <string_view>

#include "core/tool_runner.h"

namespace vantaro::operations {

// A frame size as texts, each empty until a value has been found.
struct FrameSize {
    std::string width;
    std::string height;
    bool stalled = false;  // the probe said nothing for longer than its limit and was ended
};

// The frame-size rule on one piece of tool output: the first "<digits>x<digits>" (either case of
// x) whose width is not exactly "0" (which passes over hexadecimal tags like 0x31637661). A
// non-empty width or height found replaces the one in size; an empty one leaves it.
void ApplyFrameSizeRule(std::string_view text, FrameSize& size);

// Reads the frame size out of the tool's description of the file. The rule sees only the video
// stream lines, one comma-separated field at a time: anywhere else "libx264" (in the build
// configuration or an encoder tag) would read as a height of 264, and the "x" of "xvid" before
// the size would hide it.
FrameSize FrameSizeFromOutput(std::string_view output);

// Runs the tool on the video (an argument vector, no output file) and reads its frame size. A
// tool silent for `stallSeconds` (0: no limit) is ended and the size left empty.
FrameSize ProbeFrameSize(const std::string& tool, const std::string& videoPath,
                         int stallSeconds = core::kDefaultStallSeconds);

// X = W / 100.0 * px - mx and Y = H / 100.0 * py - my in double precision, each truncated toward
// zero; every text read by the text-to-integer rule. Gives "X:Y" (the overlay's position).
std::string OverlayPositionText(const FrameSize& size, std::string_view xPercent,
                                std::string_view yPercent, std::string_view xMargin,
                                std::string_view yMargin);

// The overlay position for a video: its probed frame size put through the rule above.
std::string OverlayPosition(const std::string& tool, const std::string& videoPath,
                            std::string_view xPercent, std::string_view yPercent,
                            std::string_view xMargin, std::string_view yMargin);

}  // namespace vantaro::operations
