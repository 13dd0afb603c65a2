/*
 * Builds the sample media for the operation tests in a temporary folder and reads back what
 * ffprobe sees in a file. The MediaSet constructor writes three text files first. It then starts
 * one ffmpeg run per media file on its own thread through Make and waits for every run. Only then
 * does it patch rotated.mp4 in place and cut whole.mp4 in half, since both steps need a finished
 * file. ProbeStreams runs ffprobe with flat output and folds its key=value lines into StreamFacts,
 * so callers compare plain numbers instead of parsing ffprobe text.
 */
#include "media_set.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <vector>

namespace vantaro::test {

namespace {

using Args = std::vector<std::string>;

// Prefixes every run with quiet options and -y so that a file already in the folder is
// overwritten. Success means only an exit code of 0; the tool's output is not read.
bool Make(const Args& arguments) {
    Args argv = {Ffmpeg(), "-hide_banner", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv).exitCode == 0;
}

// One second of 64x48 test picture at 10 fps and one second of sine tone. These are input options,
// so Join must place them before any output options and the output path.
const Args kPicture = {"-f", "lavfi", "-i", "testsrc=s=64x48:r=10:d=1"};
const Args kSound = {"-f", "lavfi", "-i", "sine=d=1"};

// Concatenates the parts in the order given, which keeps ffmpeg's positional rule: options apply
// to the next input or output named after them.
Args Join(std::initializer_list<Args> parts) {
    Args all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Writes a 90° clockwise display matrix into the first track header of an MP4 (ffmpeg 5.1 has
// no option that writes one).
bool TurnQuarter(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto at = bytes.find("tkhd");
    // Gives up when no tkhd box is found or the file ends less than 84 bytes past it. The search
    // takes the first occurrence of the four letters.
    if (at == std::string::npos || at + 84 > bytes.size()) return false;
    const bool wide = bytes[at + 4] == 1;  // version 1 has 64-bit times
    // Skips the 4-byte type, then the version and flags (4 bytes), then the times, track id and
    // duration (20 bytes in version 0, 32 in version 1), then 16 bytes of reserved, layer, group
    // and volume fields. Example: tkhd found at 100 in version 0 puts the matrix at bytes 144 to
    // 180.
    const std::size_t matrix = at + 4 + 4 + (wide ? 32 : 20) + 16;
    const std::uint32_t values[9] = {0, 0x10000, 0, 0xFFFF0000u, 0, 0, 0, 0, 0x40000000};
    for (int i = 0; i < 9; ++i) {
        for (int b = 0; b < 4; ++b) {
            // Each of the nine 32-bit values is written big-endian, most significant byte first,
            // as MP4 stores them.
            bytes[matrix + 4 * i + b] = static_cast<char>((values[i] >> (24 - 8 * b)) & 0xFF);
        }
    }
    // The whole buffer is written back from the start. Its size is unchanged, so the file keeps
    // its length and only the matrix bytes differ.
    file.seekp(0);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

bool CutShort(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(to, std::ios::binary);
    // Keeps the first half, rounded down (1001 bytes give 500). whole.mp4 is made with +faststart,
    // so its index comes before the picture data and the cut drops the data's second half.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    return static_cast<bool>(out);
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

MediaSet::MediaSet() {
    const auto d = [this](const char* name) { return dir_ / name; };
    const Args h264 = {"-c:v", "libx264", "-preset", "ultrafast"};
    const Args yuv420 = {"-pix_fmt", "yuv420p"};
    const Args aac = {"-c:a", "aac"};
    const Args srt = {"-f", "srt", "-i", d("s.srt")};
    // The text files are written before any job starts, because tracks.mkv reads s.srt as an
    // input. bad.png is plain text under a picture's name.
    bool texts =
        WriteText(d("s.srt"), "1\n00:00:00,000 --> 00:00:00,800\nhello\n") &&
        WriteText(d("s.ass"),
                  "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontsize\n"
                  "Style: Default,20\n\n[Events]\nFormat: Layer, Start, End, Style, Text\n"
                  "Dialogue: 0,0:00:00.00,0:00:00.80,Default,hello\n") &&
        WriteText(d("bad.png"), "not a picture\n");
    std::vector<std::future<bool>> jobs;
    // Each job moves its arguments into a thread started at once with std::launch::async, so the
    // files are made in parallel.
    const auto make = [&jobs](Args args) {
        jobs.push_back(
            std::async(std::launch::async, [args = std::move(args)] { return Make(args); }));
    };
    make(Join({kPicture, kSound, h264, yuv420, aac, {"-shortest", d("plain.mp4")}}));
    make(Join({kPicture, kSound, h264, yuv420, aac, {"-shortest", d("rotated.mp4")}}));
    // 720x405 has an odd height, which MPEG-1 accepts but libx264 later refuses.
    make({"-f", "lavfi", "-i", "testsrc=s=720x405:r=25:d=0.4", "-f", "lavfi", "-i", "sine=d=0.4",
          "-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg", d("odd.mpg")});
    make(Join({kPicture, kSound, h264, {"-pix_fmt", "yuv444p"}, aac, {d("yuv444.mkv")}}));
    make(Join({kPicture,
               h264,
               {"-pix_fmt", "yuv420p10le", "-color_trc", "smpte2084", "-color_primaries", "bt2020",
                "-colorspace", "bt2020nc", d("hdr.mkv")}}));
    // Four inputs mapped in order: the picture, the 1 s tone, an 880 Hz tone as a second sound
    // track, and the SubRip file as a subtitle track.
    make(Join({kPicture,
               kSound,
               {"-f", "lavfi", "-i", "sine=f=880:d=1"},
               srt,
               {"-map", "0", "-map", "1", "-map", "2", "-map", "3"},
               h264,
               yuv420,
               aac,
               {"-c:s", "srt", d("tracks.mkv")}}));
    // The third input, a red 96x96 picture, becomes a second video stream of one PNG frame marked
    // attached_pic, which ProbeStreams leaves out of videoStreams.
    make(Join({kPicture,
               kSound,
               {"-f", "lavfi", "-i", "color=red:s=96x96:d=0.1"},
               {"-map", "0", "-map", "1", "-map", "2:v", "-frames:v:1", "1"},
               {"-c:v:0", "libx264"},
               yuv420,
               {"-c:v:1", "png", "-disposition:v:1", "attached_pic"},
               aac,
               {"-shortest", d("cover.mp4")}}));
    make(Join({kSound, aac, {d("audio.m4a")}}));
    make(Join({kPicture, h264, yuv420, {d("silent.mp4")}}));
    make(Join({kPicture,
               {"-f", "lavfi", "-i", "sine=d=1,aformat=channel_layouts=5.1(side)"},
               h264,
               yuv420,
               {"-c:a", "ac3", d("surround.mkv")}}));
    // Four seconds at 128x96 with no sound. +faststart moves the index to the front before
    // CutShort halves the file into truncated.mp4.
    make({"-f", "lavfi", "-i", "testsrc2=s=128x96:r=10:d=4", "-c:v", "libx264", "-preset",
          "ultrafast", "-pix_fmt", "yuv420p", "-movflags", "+faststart", d("whole.mp4")});
    make(Join({kPicture,
               kSound,
               {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus", d("vp9.webm")}}));
    make(Join({kPicture, kSound, {"-c:v", "mpeg4"}, aac, {d("mpeg4.mp4")}}));
    make({"-f", "lavfi", "-i", "testsrc=s=64x48:r=25:d=0.4", "-c:v", "mpeg2video", d("mpeg2.ts")});
    make(Join({kPicture,
               {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=0",
                d("hevc.mp4")}}));
    make({"-f", "lavfi", "-i", "testsrc=s=32x24:r=10:d=3", "-c:v", "libx264", "-preset",
          "ultrafast", "-pix_fmt", "yuv420p", d("inset.mp4")});
    make({"-f", "lavfi", "-i", "color=blue:s=16x16:d=0.1", "-frames:v", "1", d("logo.png")});
    bool all = texts;
    // get() is called before the &&, so every job is waited for even after one has failed.
    for (auto& job : jobs) all = job.get() && all;
    // The in-place steps run only after all jobs have finished, and only when everything so far
    // succeeded; short-circuit evaluation skips them otherwise.
    made_ = all && TurnQuarter(d("rotated.mp4")) && CutShort(d("whole.mp4"), d("truncated.mp4"));
}

StreamFacts ProbeStreams(const std::string& path) {
    StreamFacts facts;
    auto result = RunProgramStdout(
        {Ffprobe(), "-v", "error", "-show_entries",
         "stream=codec_type,width,height,pix_fmt,channels:stream_disposition=attached_pic:"
         "stream_side_data=rotation:format=duration",
         "-of", "flat", path});
    // On a failed ffprobe run the facts come back with ok false and every number 0.
    if (result.exitCode != 0) return facts;
    facts.ok = true;
    std::map<int, std::map<std::string, std::string>> streams;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // Flat output quotes strings, so the first and last characters are dropped when the value
        // starts with a quote.
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        if (key == "format.duration") facts.seconds = std::atof(value.c_str());
        const std::string head = "streams.stream.";
        if (key.rfind(head, 0) != 0) continue;
        const auto dot = key.find('.', head.size());
        // The stream index is the number between "streams.stream." and the next dot, e.g. 0 in
        // streams.stream.0.width.
        const int index = std::atoi(key.substr(head.size(), dot - head.size()).c_str());
        const auto last = key.rfind('.');
        // Only the last part of the key is kept, so nested entries such as the disposition and the
        // side-data rotation land in the same per-stream map as width and height.
        streams[index][key.substr(last + 1)] = value;
    }
    for (auto& [index, s] : streams) {
        // Keys that are missing read as empty strings through operator[], and atoi turns them into
        // 0.
        if (s["codec_type"] == "video" && s["attached_pic"] != "1") {
            // Covers are not counted; every other video stream is counted, but only the first one
            // sets the facts.
            if (++facts.videoStreams > 1) continue;
            facts.rotation = std::atoi(s["rotation"].c_str());
            facts.width = std::atoi(s["width"].c_str());
            facts.height = std::atoi(s["height"].c_str());
            // Rotation -90 gives -90 % 180 = -90, not 0, so a 64x48 picture is reported as 48x64.
            // Rotations of 0 and 180 keep the sides.
            if (facts.rotation % 180 != 0) std::swap(facts.width, facts.height);
            facts.pixelFormat = s["pix_fmt"];
        }
        // The post-increment counts every sound track but reads channels only from the first.
        if (s["codec_type"] == "audio" && facts.audioStreams++ == 0) {
            facts.channels = std::atoi(s["channels"].c_str());
        }
        if (s["codec_type"] == "subtitle") ++facts.subtitleStreams;
    }
    return facts;
}

}  // namespace vantaro::test
