#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "operations/media_info.h"

namespace vantaro::operations {

// What the argument vectors add for the media they read. The vectors were written for 8-bit
// 4:2:0 video of even sides with one sound track, no rotation; for such media nothing is added,
// and each addition below is made only when the probed media needs it.

// The reason of a row refused before the tool runs: the file has no picture to work on.
inline constexpr const char* kNoVideoReason = "没有视频流";
// Warnings a row may end with.
inline constexpr const char* kHdrWarning = "源视频是 HDR，转成 8 位 4:2:0 后颜色会发灰";
inline constexpr const char* kRotationLostWarning =
    "这个格式存不下画面的旋转信息，播放时方向会不对；选 MP4 可以保留";
// Followed by the streams left out, each as "字幕 #3 (hdmv_pgs_subtitle)", separated by "；".
inline constexpr const char* kDroppedStreamsLead = "输出格式装不下的流已去掉：";
// Followed by "codec → container".
inline constexpr const char* kUncarriedVideoLead = "输出格式装不下这种视频：";

// A side of the video is odd: libx264 and most players need even sides.
bool HasOddSide(const MediaInfo& media);
// The video is not 8-bit 4:2:0 (10-bit, 4:2:2, 4:4:4, RGB), which phones and browsers often
// cannot play as H.264.
bool NeedsEightBit420(const MediaInfo& media);
// Its transfer is PQ or HLG: its colours look flat once made 8-bit without tone mapping.
bool IsHdr(const MediaInfo& media);

// The filters that end an encoding step's video chain for this media: a black line added where a
// side is odd (`mayTurnOdd`: the step's own filter may halve a side), then 8-bit 4:2:0. Empty
// when none is needed.
std::string VideoChainEnd(const MediaInfo& media, bool mayTurnOdd = false);

// `filter` ended with `end`: before the output label of its last link when it has one
// ("[0:v]reverse[v]"), otherwise after its last filter.
std::string WithChainEnd(const std::string& filter, const std::string& end);

// An encoding step's arguments (between its first input and its output) fitted to the media:
// the chain end added to its -vf or -filter_complex (or as a -vf of its own when it has none),
// the video read by its place among the video streams where a cover picture comes first, and
// every sound track mapped where there are more than one (unless the step maps its own streams).
// `videoCopied`: the step copies the video, which then needs none of it. `sameFileInputs`: how
// many of the step's first inputs are this file (a graph names each of them).
void FitEncodingArguments(std::vector<std::string>& args, const MediaInfo& media,
                          bool videoCopied = false, bool mayTurnOdd = false,
                          int sameFileInputs = 1);

// "[0:v]" (any input number) made "[0:v:N]" for a file whose video is not its first video stream.
std::string NamedVideoInputs(const std::string& filter, const MediaInfo& media);

// The sound filter that keeps a layout of more than two channels (",aformat=channel_layouts=…"),
// for filters that would lose it; empty where there is nothing to keep.
std::string KeptLayout(const MediaInfo& media);

// The streams a container conversion keeps and how it writes them, for a target extension
// (".mp4", ".flv", ".mkv", ".ts"): the maps, codec and bit-stream options that go after the
// input (the copy of video and sound stays the caller's), and the streams it leaves out, named.
struct ConversionStreams {
    std::vector<std::string> arguments;  // before "-c:v copy -c:a copy"
    std::vector<std::string> after;      // after it
    std::vector<std::string> dropped;    // "字幕 #3 (hdmv_pgs_subtitle)"
};
ConversionStreams ConversionStreamsFor(const MediaInfo& media, std::string_view extension);

// Whether the container keeps a display rotation (ffmpeg writes it only to MP4 and MOV).
bool KeepsRotation(std::string_view extension);

// A step's media after an encoding effect: one upright 8-bit 4:2:0 video of even sides, the
// sound tracks it kept, subtitles and other streams left behind. `recipe` 12 drops the sound,
// 13 copies everything as it was.
MediaInfo AfterEffect(const MediaInfo& media, int recipe);

// The warnings an encoding of this media carries (HDR made 8-bit).
std::vector<std::string> EncodingWarnings(const MediaInfo& media);

}  // namespace vantaro::operations
