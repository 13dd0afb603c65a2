#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantaro::operations {

// What the tool says of one input's streams, read from its description of the file ("Input #0"
// and the stream lines under it). Empty, and `read` false, when it could not open the file: then
// nothing is known and nothing is adapted to it.
struct VideoStream {
    int index = -1;  // the stream's number in the file ("0:<index>")
    std::string codec;
    std::string pixelFormat;  // "yuv420p", "yuv420p10le", …; empty when the tool gave none
    std::string transfer;     // colour transfer ("smpte2084", "arib-std-b67", …), when given
    int width = 0;            // as stored
    int height = 0;
    int rotation = 0;              // clockwise degrees at display: 0, 90, 180 or 270
    bool attachedPicture = false;  // a cover, not the video
    // The size the picture is shown at (and decoded at: the tool turns it upright).
    int DisplayWidth() const { return rotation % 180 ? height : width; }
    int DisplayHeight() const { return rotation % 180 ? width : height; }
};

struct AudioStream {
    int index = -1;
    std::string codec;
    std::string layout;  // "mono", "stereo", "5.1(side)", "6 channels", …
    int channels = 0;
};

struct SubtitleStream {
    int index = -1;
    std::string codec;
    bool text = true;  // false for pictures (DVD, Blu-ray, DVB)
};

// A stream that is neither picture, sound nor subtitles (data, attachments).
struct OtherStream {
    int index = -1;
    std::string kind;  // "Data", "Attachment"
    std::string codec;
};

struct MediaInfo {
    bool read = false;
    std::vector<VideoStream> video;
    std::vector<AudioStream> audio;
    std::vector<SubtitleStream> subtitles;
    std::vector<OtherStream> others;
    double seconds = -1;  // the container's duration; -1 when unknown

    // The video: the first video stream that is not an attached picture; null when none.
    const VideoStream* MainVideo() const;
    // Its place among the video streams ("0:v:<n>"); -1 when there is none.
    int MainVideoOrdinal() const;
    bool HasVideo() const { return MainVideo() != nullptr; }
    bool HasAttachedPicture() const;
};

// Reads the tool's description of its first input ("ffmpeg -i FILE" without an output).
MediaInfo ReadMediaInfo(std::string_view output);

// Channels of a layout name ("mono" 1, "stereo" 2, "5.1(side)" 6, "6 channels" 6); 0 unknown.
int LayoutChannels(std::string_view layout);

}  // namespace vantaro::operations
