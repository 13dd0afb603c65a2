#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantaro::core {
class ToolRunner;
}

namespace vantaro::operations {

// What cutting a video into time slices needs to know of it, as the tool describes the file.
struct SliceSource {
    double seconds = 0;
    std::string durationText;  // HH:MM:SS.cc as the tool gave it
    double framesPerSecond = 0;
    int videoStreams = 0;  // pictures, cover art left out
    bool coverArt = false;
    bool hasSound = false;
    bool otherStreams = false;  // subtitles, more than one sound: a whole run maps those its way
    // One picture stream of known length and rate, at most one sound and nothing else.
    bool Sliceable() const {
        return seconds > 0 && framesPerSecond > 0 && videoStreams == 1 && !coverArt &&
               !otherStreams;
    }
};

// Reads the tool's description of its first input ("Input #0" up to the next input or output).
SliceSource ReadSliceSource(std::string_view description);

// The rate as the tool shows it ("29.97") made exact: the rates of the NTSC family are shown
// rounded, and a slice boundary drifts by a third of a second an hour on the rounded value.
double ExactFrameRate(double shown);

// Runs the tool on the video through the caller's runner for `row`; nothing when it was stopped.
std::optional<SliceSource> ProbeSlicing(core::ToolRunner& runner, const std::string& tool,
                                        const std::string& videoPath,
                                        const std::function<bool()>& cancelled, int row);

}  // namespace vantaro::operations
