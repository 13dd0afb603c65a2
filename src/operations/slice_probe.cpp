/*
 * Reads the tool's printed description of a video into what slicing needs: its duration, frame
 * rate and kinds of streams. ProbeSlicing runs the tool with only an input and captures its output
 * up to a cap. ReadSliceSource then cuts out the first input's block, parses its Duration line and
 * walks each stream line, counting pictures, cover art, sounds and other streams. RateOf pulls a
 * rate from a comma-separated field, and ExactFrameRate turns rounded rates of the 1000/1001
 * family into their exact values.
 */
#include "operations/slice_probe.h"

#include <cmath>
#include <cstdlib>

#include "core/processing_output_parser.h"
#include "core/text_rules.h"
#include "core/tool_runner.h"

namespace vantaro::operations {

namespace {

// The number before " fps" (or " tbr") among the comma-separated fields of a stream line.
double RateOf(std::string_view line, std::string_view unit) {
    for (std::size_t at = line.find(unit); at != std::string_view::npos;
         at = line.find(unit, at + 1)) {
        // In "..., 29.97 fps, ..." the ", " before " fps" marks where the number starts, so
        // "29.97" is taken.
        const auto field = line.rfind(", ", at);
        if (field == std::string_view::npos) continue;
        const std::string number(line.substr(field + 2, at - field - 2));
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        // The whole field must parse and be positive; otherwise the next occurrence of the unit is
        // tried.
        if (end && *end == '\0' && value > 0) return value;
    }
    return 0;
}

}  // namespace

double ExactFrameRate(double shown) {
    // Whole rates are returned as they are.
    if (shown == std::floor(shown)) return shown;
    // Take 29.97: 29.97*1.001 rounds to 30, and 30/1.001 is within 0.006 of 29.97, so 30000/1001
    // is returned. For 12.5, 13/1.001 is far off, so 12.5 stays.
    const double whole = std::round(shown * 1.001);
    if (std::fabs(whole / 1.001 - shown) < 0.006) return whole * 1000 / 1001;
    return shown;
}

SliceSource ReadSliceSource(std::string_view description) {
    SliceSource source;
    const auto begin = description.find("Input #0");
    if (begin == std::string_view::npos) return source;
    description = description.substr(begin);
    // If neither marker is found, both finds give npos and the rest of the text is kept.
    const auto next = std::min(description.find("Input #1"), description.find("Output #"));
    description = description.substr(0, next);
    const std::string_view durationLine = core::ToolDurationLine(description);
    if (!durationLine.empty()) {
        const auto from = durationLine.find("Duration: ");
        const auto to = durationLine.find(',', from);
        if (from != std::string_view::npos && to != std::string_view::npos) {
            source.durationText = std::string(durationLine.substr(from + 10, to - from - 10));
            // Only the 11-character HH:MM:SS.cc form is converted. Anything else leaves seconds at
            // 0, which Sliceable refuses.
            if (source.durationText.size() == 11) {
                source.seconds = core::ClockSeconds(source.durationText);
            }
        }
    }
    int sounds = 0;
    for (std::size_t at = 0; at < description.size();) {
        auto end = description.find('\n', at);
        if (end == std::string_view::npos) end = description.size();
        const std::string_view line = description.substr(at, end - at);
        at = end + 1;
        // Only streams of input 0 count.
        if (line.find("Stream #0:") == std::string_view::npos) continue;
        if (line.find(": Video: ") != std::string_view::npos) {
            if (line.find("(attached pic)") != std::string_view::npos) {
                source.coverArt = true;
                continue;
            }
            ++source.videoStreams;
            double rate = RateOf(line, " fps");
            if (rate <= 0) rate = RateOf(line, " tbr");
            // If there are several video streams, the last one's rate is kept, but Sliceable
            // refuses more than one anyway.
            source.framesPerSecond = ExactFrameRate(rate);
        } else if (line.find(": Audio: ") != std::string_view::npos) {
            ++sounds;
        } else {
            source.otherStreams = true;
        }
    }
    source.hasSound = sounds > 0;
    // More than one sound counts as other streams.
    if (sounds > 1) source.otherStreams = true;
    return source;
}

std::optional<SliceSource> ProbeSlicing(core::ToolRunner& runner, const std::string& tool,
                                        const std::string& videoPath,
                                        const std::function<bool()>& cancelled, int row) {
    std::string description;
    auto result = runner.Run(
        {tool, "-hide_banner", "-i", videoPath},
        [&description](std::string_view chunk) {
            // The description comes first; the rest is not needed.
            if (description.size() < 256 * 1024) description.append(chunk);
        },
        cancelled, {}, row);
    // Only a stop returns nothing. The exit code is not checked, and the collected text is read
    // whatever it was.
    if (result.terminated) return std::nullopt;
    return ReadSliceSource(description);
}

}  // namespace vantaro::operations
