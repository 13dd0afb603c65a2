#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantaro::operations {

// A step's argument vector read as the tool reads it: what stands before its first input (the
// options of the whole run and of that input), the first input, every further input with its own
// options, the output options and the output. Only vectors whose every option is known are read:
// an option of unknown arity could hide an input or an output.
struct StepShape {
    std::string tool;
    std::vector<std::string> lead;    // before the first "-i", its value excluded
    std::string input;                // the first input: the row's video
    std::vector<std::string> others;  // every further input with its options, in order
    int otherInputs = 0;
    std::vector<std::string> videoOptions;   // output options that concern the picture
    std::vector<std::string> audioOptions;   // those that concern the sound
    std::vector<std::string> sharedOptions;  // those that concern both ("-c", "-strict", …)
    std::vector<std::string> videoMaps;      // "-map" values that select no sound of input 0
    std::vector<std::string> soundMaps;      // "-map" values that select only input 0's sound
    bool mapsSound = true;                   // the output takes input 0's sound
    std::string output;
};

// Nothing when an option is not known or the vector has no input and output.
std::optional<StepShape> ReadStepShape(const std::vector<std::string>& argv);

// Whether the step gives the same result encoded in time slices that are joined afterwards: it
// encodes the picture (no stream copy, no hardware encoder, whose sessions are few), takes no time
// window of its own, reads no further video (further inputs are still pictures only), and every
// video filter looks at one frame at a time, by its own time stamp: none that counts frames, holds
// state from frame to frame, draws random numbers or reaches across frames.
bool SplittableStep(const StepShape& step);

// One slice of a row's video: the frames from `firstFrame` on, cut at half a frame before it and
// before the next slice's first frame, so that every frame falls in exactly one slice whatever
// the rounding of its time stamp. Times in microseconds; `lengthUs` < 0: to the end.
struct VideoSlice {
    long long startUs = 0;
    long long lengthUs = -1;
    long long firstFrameUs = 0;  // the time stamp of its first frame, where its output begins
};

// `count` slices of a video of `seconds` at `framesPerSecond` (frames counted from 0 at time 0),
// as even as whole frames allow; fewer when the video has fewer frames.
std::vector<VideoSlice> SliceVideo(double seconds, double framesPerSecond, int count);

// The tool's run for one slice: the row's own picture arguments over the slice's time window,
// with the source's time stamps kept (filters that read the time draw the same picture), no
// sound, and the slice's output starting at 0. `threads` > 0 sets the encoder's threads.
std::vector<std::string> SliceCommand(const StepShape& step, const VideoSlice& slice, int threads,
                                      const std::string& output);

// The tool's run for the row's sound, once for the whole row, as the row's arguments say;
// nothing when the row's output takes no sound.
std::optional<std::vector<std::string>> SoundCommand(const StepShape& step,
                                                     const std::string& output);

// The concat demuxer's list of the slices, in order.
std::string ConcatList(const std::vector<std::string>& slices);

// Joins the slices (the list `listPath`) and the sound (`soundPath`, empty for none) without
// encoding again into `output`.
std::vector<std::string> JoinCommand(const StepShape& step, const std::string& listPath,
                                     const std::string& soundPath, const std::string& output);

// "S.ffffff": microseconds as the tool's time option reads them, exactly.
std::string MicrosecondsText(long long us);

}  // namespace vantaro::operations
