#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantaro::core {
class ControlValues;
struct ProcessingContext;
}  // namespace vantaro::core

namespace vantaro::operations {

// The check box of the settings page that lets a long row's encoding be cut into time slices
// encoded side by side ("1" when checked). The command line's `--split` sets the same control,
// to "auto" or to a number of slices.
inline constexpr const char* kSplitControl = "选择框_长视频分段并行";
inline constexpr int kMostSlices = 64;
// A row is split by itself only from this length on, and when the batch leaves cores idle.
inline constexpr double kAutoSplitSeconds = 60;
// A slice of an automatic split is at least this long: each slice pays its tool's start-up.
inline constexpr double kShortestAutoSlice = 5;
// A slice of a split into a number asked for is at least this long.
inline constexpr double kShortestSlice = 0.5;

// The control value for `--split TEXT`: "auto", or a whole number of slices from 0 to
// kMostSlices ("0" for 0 and 1: no split; "1" is the check box's "checked", automatic); nothing
// when the text is neither. For any parser.
std::optional<std::string> SplitControlValue(std::string_view option);
inline constexpr const char* kSplitRefusal = "--split 取 auto 或分段数（0 到 64，0 = 不分段）";

// What the control asks for: no split, slices chosen per row, or a fixed number of slices.
struct SplitRequest {
    bool automatic = false;
    int slices = 0;  // with !automatic: 0 or 1 for none
};
SplitRequest ReadSplitRequest(const core::ControlValues& controls);

// The number of slices for a row of `seconds` while `rows` rows run at once on `cores` cores;
// below 2 the row runs whole. Automatic: rows of kAutoSplitSeconds and more while fewer rows run
// at once than there are cores, each getting its share of the cores. A fixed number: that many
// slices of at least kShortestSlice each.
int SliceCount(const SplitRequest& request, double seconds, int rows, int cores);

// Lets the context's steps be split: a step of an encoding the request allows and that gives the
// same result in slices (SplittableStep) is cut at frame-exact points; each slice runs the step's
// own picture arguments over its time window, the sound is taken once for the whole row, and the
// slices are joined without encoding again into the step's output, which is judged, committed and
// reported as the step's own. Every run goes through the context's runner for the row, so a stop,
// a failed slice, a silent tool and the program's end reach them all.
void InstallSegmentedEncoding(core::ProcessingContext& context);

}  // namespace vantaro::operations
