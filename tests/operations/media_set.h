#pragma once

#include <map>
#include <string>

#include "test_support.h"

namespace vantaro::test {

// The kinds of files people really have, made by the real ffmpeg at test time, each a second
// or so at a tiny size: a phone video turned 90°, odd sides (a 720x405 MPEG-1 like Debian's
// kivy sample), 4:4:4, 10-bit HDR, two sound tracks with SubRip subtitles, a cover picture,
// sound alone, no sound, 5.1, a file cut short, VP9 in WebM, and a few for the failures.
class MediaSet {
  public:
    MediaSet();
    bool Made() const { return made_; }
    // The file of a kind ("plain.mp4", "rotated.mp4", …).
    std::string operator[](const std::string& name) const { return dir_ / name; }
    const TempDir& Dir() const { return dir_; }

  private:
    TempDir dir_;
    bool made_ = false;
};

// ffprobe's view of an output: what the table checks.
struct StreamFacts {
    bool ok = false;
    int width = 0;  // as displayed (a 90° rotation swaps the sides)
    int height = 0;
    int rotation = 0;  // the display matrix's, as ffprobe gives it
    std::string pixelFormat;
    int videoStreams = 0;  // pictures that are not covers
    int audioStreams = 0;
    int subtitleStreams = 0;
    int channels = 0;  // of the first sound track
    double seconds = 0;
};
StreamFacts ProbeStreams(const std::string& path);

}  // namespace vantaro::test
