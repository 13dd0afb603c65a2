/*
 * Parses the text report ffmpeg prints for its inputs into a MediaInfo, reading only input #0.
 * ReadMediaInfo walks the report line by line with three pieces of state: whether it is inside
 * input #0, whether it is inside a "Side data:" block, and the video stream last added, which
 * receives a rotation found there. Each "  Stream #0:" line is split into its kind and its
 * comma-separated fields with Fields, and the helpers take the codec, pixel format and transfer,
 * size, sound layout and channel count, and picture or text subtitles from them. The MediaInfo
 * accessors then pick the main video, skipping cover pictures.
 */
#include "operations/media_info.h"

#include <cmath>
#include <cstdlib>

#include "core/processing_output_parser.h"

namespace vantaro::operations {

namespace {

bool StartsWith(std::string_view text, std::string_view head) {
    // substr clamps to the text, so a text shorter than head simply fails to match.
    return text.substr(0, head.size()) == head;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The fields of a stream description: split at the commas outside brackets, so that
// "yuv420p(tv, bt709)" stays one field.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    // Both bracket kinds share one depth count, and a closer at depth 0 is ignored. Example: "h264
    // (High), yuv420p(tv, bt709), 1920x1080" gives three fields. An empty text still yields one
    // empty field, so fields[0] always exists; the views point into text.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (c == ',' && depth == 0) {
            fields.push_back(Trimmed(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    fields.push_back(Trimmed(text.substr(start)));
    return fields;
}

// The leading decimal number of a text and where it ends; -1 when there is none.
long long LeadingNumber(std::string_view text, std::size_t& end) {
    long long value = 0;
    end = 0;
    // Digits stop being read once the value reaches 1000000000, which keeps the result within long
    // long.
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && value < 1000000000) {
        value = value * 10 + (text[end] - '0');
        ++end;
    }
    return end == 0 ? -1 : value;
}

// "1280x720 [SAR 1:1 DAR 16:9]" gives 1280 and 720.
bool ReadSize(std::string_view field, int& width, int& height) {
    std::size_t end = 0;
    const long long w = LeadingNumber(field, end);
    // The width's digits must be followed directly by 'x'; after the height's digits anything may
    // follow, and a field without leading digits, such as "yuv420p", fails.
    if (w < 0 || end >= field.size() || field[end] != 'x') return false;
    std::size_t heightEnd = 0;
    const long long h = LeadingNumber(field.substr(end + 1), heightEnd);
    if (h < 0) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "yuv420p10le(tv, bt2020nc/bt2020/smpte2084, progressive)": the format and the transfer (the
// third of space/primaries/transfer, or the one name given when all three are the same).
void ReadPixelFormat(std::string_view field, VideoStream& video) {
    const auto open = field.find('(');
    // Without a bracket the whole trimmed field is the format and the transfer is left as it was.
    video.pixelFormat = std::string(Trimmed(field.substr(0, open)));
    if (open == std::string_view::npos) return;
    auto close = field.rfind(')');
    // A missing or misplaced closing bracket makes the list run to the end of the field.
    if (close == std::string_view::npos || close < open) close = field.size();
    for (auto part : Fields(field.substr(open + 1, close - open - 1))) {
        const auto first = part.find('/');
        // Example: the part "bt2020nc/bt2020/smpte2084" sets the transfer "smpte2084"; a lone name
        // counts only when it is PQ or HLG, so "bt709" alone sets nothing, and a later part
        // overrides an earlier one.
        if (first != std::string_view::npos) {
            const auto second = part.find('/', first + 1);
            if (second != std::string_view::npos)
                video.transfer = std::string(part.substr(second + 1));
        } else if (part == "smpte2084" || part == "arib-std-b67") {
            video.transfer = std::string(part);
        }
    }
}

std::string FirstWord(std::string_view field) {
    // "h264 (High)" gives "h264"; a field without a blank is returned whole.
    const auto blank = field.find(' ');
    return std::string(field.substr(0, blank));
}

bool IsPictureSubtitle(std::string_view codec) {
    // Any codec not listed, unknown ones included, is taken as a text subtitle.
    for (std::string_view name : {"dvd_subtitle", "dvb_subtitle", "hdmv_pgs_subtitle", "xsub",
                                  "dvb_teletext", "arib_caption"}) {
        if (codec == name) return true;
    }
    return false;
}

}  // namespace

const VideoStream* MediaInfo::MainVideo() const {
    // The pointer refers into video and is null when every video stream is a cover picture or
    // there are none.
    for (const auto& stream : video) {
        if (!stream.attachedPicture) return &stream;
    }
    return nullptr;
}

int MediaInfo::MainVideoOrdinal() const {
    // The result counts only video streams, for "[0:v:N]" labels, and can differ from the stream's
    // index in the file.
    for (std::size_t i = 0; i < video.size(); ++i) {
        if (!video[i].attachedPicture) return static_cast<int>(i);
    }
    return -1;
}

bool MediaInfo::HasAttachedPicture() const {
    for (const auto& stream : video) {
        if (stream.attachedPicture) return true;
    }
    return false;
}

int LayoutChannels(std::string_view layout) {
    struct Named {
        std::string_view name;
        int channels;
    };
    static constexpr Named kNamed[] = {{"mono", 1},          {"stereo", 2},    {"downmix", 2},
                                       {"quad", 4},          {"hexagonal", 6}, {"octagonal", 8},
                                       {"hexadecagonal", 16}};
    // Named layouts are compared without a bracketed suffix. The numeric forms: "3 channels" gives
    // 3; "5.1(side)" reads 5, finds '.', then reads 1 and gives 6; "7.1" gives 8; anything else
    // gives 0.
    const std::string_view base = layout.substr(0, layout.find('('));
    for (const auto& named : kNamed) {
        if (base == named.name) return named.channels;
    }
    std::size_t end = 0;
    const long long first = LeadingNumber(layout, end);
    if (first < 0) return 0;
    if (layout.substr(end) == " channels") return static_cast<int>(first);
    if (end < layout.size() && layout[end] == '.') {
        std::size_t secondEnd = 0;
        const long long second = LeadingNumber(layout.substr(end + 1), secondEnd);
        if (second >= 0) return static_cast<int>(first + second);
    }
    return 0;
}

MediaInfo ReadMediaInfo(std::string_view output) {
    MediaInfo info;
    bool inFirstInput = false;
    bool inSideData = false;
    VideoStream* lastVideo = nullptr;
    std::size_t start = 0;
    while (start < output.size()) {
        // Lines end at CR or LF; the empty line between a CR and its LF matches no case below and
        // is skipped.
        std::size_t end = output.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = output.size();
        const std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (StartsWith(line, "Input #")) {
            // Every "Input #" line opens or closes the first-input section; read becomes true once
            // input #0 is seen and stays so.
            inFirstInput = StartsWith(line, "Input #0,");
            info.read = info.read || inFirstInput;
            continue;
        }
        if (StartsWith(line, "Output #") || StartsWith(line, "Stream mapping:")) {
            // The output part of the report lists its own stream lines, which must not be read as
            // input streams.
            inFirstInput = false;
        }
        if (!inFirstInput) continue;
        // Only a duration still negative is read, so the first duration line wins; the clock, such
        // as "00:01:02.50", follows the 12-character lead, and a value such as "N/A" fails the
        // colon check and leaves seconds as it was.
        if (StartsWith(line, "  Duration: ") && info.seconds < 0) {
            const std::string_view clock = line.substr(12, 11);
            if (clock.size() == 11 && clock[2] == ':' && clock[5] == ':') {
                info.seconds = core::ClockSeconds(clock);
            }
            continue;
        }
        // Only lines indented by exactly four spaces count as headings; stream lines have two, and
        // the entries of a block six or more.
        if (StartsWith(line, "    ") && !StartsWith(line, "      ")) {
            // A block heading under a stream: "Metadata:", "Side data:".
            inSideData = Trimmed(line) == "Side data:";
            continue;
        }
        if (inSideData && lastVideo && StartsWith(line, "      displaymatrix: rotation of ")) {
            // 33 is the length of the matched lead, so the text starts at the number of degrees.
            const std::string degrees(Trimmed(line.substr(33)));
            const double value = std::strtod(degrees.c_str(), nullptr);
            // Values that are not finite or beyond ten full turns are skipped.
            if (!std::isfinite(value) || std::fabs(value) > 3600) continue;
            // The matrix turns counterclockwise; shown clockwise, in whole quarter turns.
            const long quarter = std::lround(-value / 90.0);
            // Example: -90 gives quarter 1 and rotation 90; 90 gives quarter -1, which the double
            // modulo turns into 3 and rotation 270.
            lastVideo->rotation = static_cast<int>(((quarter % 4) + 4) % 4) * 90;
            continue;
        }
        if (!StartsWith(line, "  Stream #0:")) continue;
        // A stream line ends any side-data block and detaches lastVideo, so a rotation found under
        // a sound or subtitle stream is not given to an earlier video.
        inSideData = false;
        lastVideo = nullptr;
        std::size_t numberEnd = 0;
        // 12 is the length of "  Stream #0:"; example: "  Stream #0:1[0x2](eng): Audio: aac (LC),
        // 48000 Hz, 5.1(side), fltp" gives index 1, kind "Audio" and fields whose third is the
        // layout.
        const long long index = LeadingNumber(line.substr(12), numberEnd);
        // The kind follows the stream's number, its id and its language: "#0:1[0x2](eng): Audio:".
        const auto kindAt = line.find(": ", 12);
        if (index < 0 || kindAt == std::string_view::npos) continue;
        std::string_view description = line.substr(kindAt + 2);
        const auto colon = description.find(": ");
        if (colon == std::string_view::npos) continue;
        const std::string_view kind = description.substr(0, colon);
        description = description.substr(colon + 2);
        const auto fields = Fields(description);
        const int number = static_cast<int>(index);
        if (kind == "Video") {
            VideoStream video;
            video.index = number;
            video.codec = FirstWord(fields[0]);
            // "(attached pic)" may appear anywhere on the line.
            video.attachedPicture = line.find("(attached pic)") != std::string_view::npos;
            // The pixel format is read only from the second field, while the size is taken from
            // the first later field that parses as one.
            for (std::size_t i = 1; i < fields.size(); ++i) {
                if (i == 1) ReadPixelFormat(fields[i], video);
                if (ReadSize(fields[i], video.width, video.height)) break;
            }
            // A format of "none" is stored as empty, which NeedsEightBit420 treats as unknown.
            if (video.pixelFormat == "none") video.pixelFormat.clear();
            info.video.push_back(video);
            // The pointer stays valid because it is reset at the next stream line, before any
            // further push_back.
            lastVideo = &info.video.back();
        } else if (kind == "Audio") {
            AudioStream audio;
            audio.index = number;
            audio.codec = FirstWord(fields[0]);
            // Fewer than three fields leave the layout empty, and LayoutChannels then gives 0.
            if (fields.size() > 2) audio.layout = std::string(fields[2]);
            audio.channels = LayoutChannels(audio.layout);
            info.audio.push_back(audio);
        } else if (kind == "Subtitle") {
            SubtitleStream subtitle;
            subtitle.index = number;
            subtitle.codec = FirstWord(fields[0]);
            subtitle.text = !IsPictureSubtitle(subtitle.codec);
            info.subtitles.push_back(subtitle);
        } else {
            // Any other kind, such as "Data" or "Attachment", is kept with its kind text and
            // codec.
            info.others.push_back({number, std::string(kind), FirstWord(fields[0])});
        }
    }
    return info;
}

}  // namespace vantaro::operations
