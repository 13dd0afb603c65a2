/*
 * Fits ffmpeg argument vectors to probed media and predicts the media a step leaves behind.
 * FitEncodingArguments serves encoding steps: it takes the chain end from VideoChainEnd (built
 * from HasOddSide and NeedsEightBit420), splices it into the step's filter with WithChainEnd,
 * renames graph inputs through NamedInputs when a cover picture sits before the main video, and
 * maps sound tracks. ConversionStreamsFor serves stream-copying conversions instead, choosing per
 * container which streams stay and how subtitles are written. AfterEffect gives the MediaInfo the
 * next step is fitted to. FitEncodingArguments, ConversionStreamsFor and AfterEffect add nothing
 * for media that was never read (read false).
 */
#include "operations/media_fit.h"

#include <algorithm>

namespace vantaro::operations {

namespace {

// Matches whole elements only, so "-map" is found but "-map_metadata" is not.
bool Contains(const std::vector<std::string>& args, std::string_view value) {
    return std::find(args.begin(), args.end(), value) != args.end();
}

// Builds the name used after kDroppedStreamsLead, e.g. kind "字幕", index 3, codec
// "hdmv_pgs_subtitle" gives "字幕 #3 (hdmv_pgs_subtitle)".
std::string StreamName(std::string_view kind, int index, std::string_view codec) {
    std::string name(kind);
    name += " #";
    name += std::to_string(index);
    name += " (";
    name += codec;
    name += ")";
    return name;
}

// Selects a stream of input 0 by its absolute index in the file, not by its place among streams of
// its kind.
std::string Map(int index) {
    return "0:" + std::to_string(index);
}

}  // namespace

bool HasOddSide(const MediaInfo& media) {
    const VideoStream* video = media.MainVideo();
    // Without a main video (none, or only cover pictures) there is no side to pad.
    return video && (video->width % 2 != 0 || video->height % 2 != 0);
}

bool NeedsEightBit420(const MediaInfo& media) {
    const VideoStream* video = media.MainVideo();
    // An unknown format (empty, which includes "none" cleared by the reader) asks for no
    // conversion; only the three listed formats count as 8-bit 4:2:0.
    if (!video || video->pixelFormat.empty()) return false;
    for (std::string_view plain : {"yuv420p", "yuvj420p", "nv12"}) {
        if (video->pixelFormat == plain) return false;
    }
    return true;
}

bool IsHdr(const MediaInfo& media) {
    const VideoStream* video = media.MainVideo();
    return video && (video->transfer == "smpte2084" || video->transfer == "arib-std-b67");
}

std::string VideoChainEnd(const MediaInfo& media, bool mayTurnOdd) {
    // Example: a 1921x1080 yuv420p10le video gives "pad=ceil(iw/2)*2:ceil(ih/2)*2,format=yuv420p",
    // and a 1920x1080 yuv420p one gives an empty end. With mayTurnOdd the pad also goes before a
    // 4:2:0 conversion when the input sides are even, since it pads what the step's own filter
    // produced.
    std::string end;
    // Padded rather than cropped: no line of the picture is lost, and a side of one pixel works.
    if (HasOddSide(media) || (mayTurnOdd && NeedsEightBit420(media))) {
        end = "pad=ceil(iw/2)*2:ceil(ih/2)*2";
    }
    if (NeedsEightBit420(media)) end += end.empty() ? "format=yuv420p" : ",format=yuv420p";
    return end;
}

std::string WithChainEnd(const std::string& filter, const std::string& end) {
    // Example: "[0:v]reverse[v]" with end "format=yuv420p" becomes
    // "[0:v]reverse,format=yuv420p[v]", and "scale=640:-2" becomes "scale=640:-2,format=yuv420p".
    // A filter that is only a label at position 0 gets the end appended after it.
    if (end.empty()) return filter;
    if (!filter.empty() && filter.back() == ']') {
        const auto open = filter.rfind('[');
        if (open != std::string::npos && open > 0) {
            return filter.substr(0, open) + "," + end + filter.substr(open);
        }
    }
    return filter.empty() ? end : filter + "," + end;
}

namespace {

std::string NamedInputs(const std::string& filter, const MediaInfo& media, int sameFileInputs) {
    // Only a file with more than one video stream and a main one among them is renamed; example: a
    // cover at ordinal 0 and the main video at 1 turn "[0:v]" into "[0:v:1]" for each of the first
    // sameFileInputs inputs.
    if (media.video.size() < 2 || media.MainVideoOrdinal() < 0) return filter;
    const std::string ordinal = std::to_string(media.MainVideoOrdinal());
    std::string named = filter;
    for (int input = 0; input < sameFileInputs; ++input) {
        const std::string label = "[" + std::to_string(input) + ":v]";
        const std::string replacement = "[" + std::to_string(input) + ":v:" + ordinal + "]";
        // The search resumes past the inserted text, so the scan always moves forward.
        for (auto at = named.find(label); at != std::string::npos;
             at = named.find(label, at + replacement.size())) {
            named.replace(at, label.size(), replacement);
        }
    }
    return named;
}

}  // namespace

std::string NamedVideoInputs(const std::string& filter, const MediaInfo& media) {
    return NamedInputs(filter, media, 1);
}

void FitEncodingArguments(std::vector<std::string>& args, const MediaInfo& media, bool videoCopied,
                          bool mayTurnOdd, int sameFileInputs) {
    // Unread media leaves the arguments exactly as written.
    if (!media.read) return;
    bool complex = false;
    if (!videoCopied) {
        const std::string end = VideoChainEnd(media, mayTurnOdd);
        // Only the first -vf or -filter_complex in the vector is fitted.
        auto at = std::find_if(args.begin(), args.end(), [](const std::string& a) {
            return a == "-vf" || a == "-filter_complex";
        });
        // The option must have a value after it; one at the very end is treated as absent, so a
        // non-empty end is added as a -vf of its own.
        if (at != args.end() && at + 1 != args.end()) {
            complex = *at == "-filter_complex";
            std::string& filter = *(at + 1);
            if (complex) filter = NamedInputs(filter, media, sameFileInputs);
            filter = WithChainEnd(filter, end);
        } else if (!end.empty()) {
            args.insert(args.end(), {"-vf", end});
        }
    }
    const VideoStream* video = media.MainVideo();
    // Mapping happens only with two or more sound tracks and a main video, and not when the step
    // already maps its own streams. The main video is mapped by absolute index so a cover picture
    // is not chosen, and "0:a" takes every sound track. With a copied video, complex stays false,
    // so the video map is still added.
    if (media.audio.size() > 1 && !Contains(args, "-map") && video) {
        // A graph's unnamed output is the output's video whatever is mapped.
        if (!complex) args.insert(args.end(), {"-map", Map(video->index)});
        args.insert(args.end(), {"-map", "0:a"});
    }
}

std::string KeptLayout(const MediaInfo& media) {
    // Only a single sound track has its layout kept; with none or several, nothing is returned.
    if (media.audio.size() != 1) return {};
    const AudioStream& audio = media.audio.front();
    // Two channels or fewer need nothing, and an unnamed layout such as "3 channels" is not passed
    // on. Example: "5.1(side)" gives ",aformat=channel_layouts=5.1(side)", whose leading comma
    // lets callers append it to a filter chain.
    if (audio.channels <= 2 || audio.layout.find(" channels") != std::string::npos) return {};
    return ",aformat=channel_layouts=" + audio.layout;
}

bool KeepsRotation(std::string_view extension) {
    return extension == ".mp4" || extension == ".mov";
}

ConversionStreams ConversionStreamsFor(const MediaInfo& media, std::string_view extension) {
    ConversionStreams result;
    const VideoStream* main = media.MainVideo();
    // Unread media gives no arguments and no dropped streams, so the caller's plain copy stands
    // alone.
    if (!media.read) return result;
    const bool mp4 = extension == ".mp4", flv = extension == ".flv", mkv = extension == ".mkv";
    const bool ts = extension == ".ts";
    std::vector<int> kept;
    // Every stream in the file's order, each kept or named as left out.
    struct Entry {
        int index;
        std::string name;
        bool keep;
    };
    std::vector<Entry> entries;
    bool firstAudio = true;
    for (const auto& v : media.video) {
        // Covers survive only in MP4 and Matroska; FLV keeps just the main video, dropping covers
        // and extra video alike.
        bool keep = !v.attachedPicture || mp4 || mkv;
        if (flv) keep = &v == main;
        entries.push_back(
            {v.index, StreamName(v.attachedPicture ? "封面" : "视频", v.index, v.codec), keep});
    }
    for (const auto& a : media.audio) {
        // FLV keeps only the first sound track; every other extension keeps all of them.
        entries.push_back({a.index, StreamName("音频", a.index, a.codec), !flv || firstAudio});
        firstAudio = false;
    }
    std::vector<std::string> subtitleCodecs;
    for (const auto& s : media.subtitles) {
        // Subtitles are kept by container: MP4 keeps text ones, Matroska all, TS only DVB
        // subtitles and teletext, any other extension none.
        bool keep = false;
        if (mp4) keep = s.text;
        if (mkv) keep = true;
        if (ts) keep = s.codec == "dvb_subtitle" || s.codec == "dvb_teletext";
        entries.push_back({s.index, StreamName("字幕", s.index, s.codec), keep});
        // subtitleCodecs gets one entry per kept subtitle, in the order the media lists them, and
        // entry i is used as the codec of output subtitle i below.
        if (!keep) continue;
        // MP4 takes text subtitles as mov_text; Matroska takes SubRip for text it cannot copy.
        if (mp4) {
            subtitleCodecs.push_back("mov_text");
        } else if (mkv && s.text && s.codec != "subrip" && s.codec != "ass" && s.codec != "ssa" &&
                   s.codec != "webvtt") {
            subtitleCodecs.push_back("srt");
        } else {
            subtitleCodecs.push_back("copy");
        }
    }
    for (const auto& o : media.others) {
        // Only Matroska keeps attachments; data streams are always left out.
        const bool keep = mkv && o.kind == "Attachment";
        entries.push_back(
            {o.index, StreamName(o.kind == "Data" ? "数据" : "附件", o.index, o.codec), keep});
    }
    // Sorting by index puts the maps and the dropped names in the file's order, whatever kind each
    // stream is.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.index < b.index; });
    int keptVideo = 0, keptAudio = 0, keptOther = 0;
    bool coverKept = false;
    for (const auto& e : entries) {
        if (!e.keep) {
            result.dropped.push_back(e.name);
            continue;
        }
        kept.push_back(e.index);
    }
    for (const auto& v : media.video) {
        const bool isKept = std::find(kept.begin(), kept.end(), v.index) != kept.end();
        if (isKept) ++keptVideo;
        if (isKept && v.attachedPicture) coverKept = true;
    }
    for (const auto& a : media.audio) {
        if (std::find(kept.begin(), kept.end(), a.index) != kept.end()) ++keptAudio;
    }
    // Kept subtitles and attachments make up keptOther.
    keptOther = static_cast<int>(kept.size()) - keptVideo - keptAudio;
    // What the tool picks by itself (one video, one sound) needs no map: the written vector.
    const bool plain =
        result.dropped.empty() && keptVideo <= 1 && keptAudio <= 1 && keptOther == 0 && !coverKept;
    if (!plain) {
        for (int index : kept)
            result.arguments.insert(result.arguments.end(), {"-map", Map(index)});
    }
    // With no kept subtitles nothing is added; when all kept ones share a codec a single "-c:s"
    // covers them, otherwise each gets "-c:s:N" by its place among the kept subtitles.
    bool sameCodec = !subtitleCodecs.empty();
    for (const auto& codec : subtitleCodecs) sameCodec = sameCodec && codec == subtitleCodecs[0];
    if (sameCodec) {
        result.after.insert(result.after.end(), {"-c:s", subtitleCodecs[0]});
    } else {
        for (std::size_t i = 0; i < subtitleCodecs.size(); ++i) {
            result.after.insert(result.after.end(),
                                {"-c:s:" + std::to_string(i), subtitleCodecs[i]});
        }
    }
    if (ts && main && main->codec == "mpeg4") {
        // MPEG-4 Part 2 keeps its headers only in the first packet; a TS reader needs them in
        // every key frame.
        result.after.insert(result.after.end(), {"-bsf:v", "dump_extra"});
    }
    return result;
}

MediaInfo AfterEffect(const MediaInfo& media, int recipe) {
    // Unread media is passed through, so later steps still add nothing for it.
    if (!media.read) return media;
    MediaInfo after;
    after.read = true;
    after.seconds = media.seconds;
    // Recipe 13 keeps video and sound as they were and only the text subtitles; picture subtitles
    // and other streams are dropped.
    if (recipe == 13) {
        after.video = media.video;
        after.audio = media.audio;
        for (const auto& s : media.subtitles) {
            if (s.text) after.subtitles.push_back(s);
        }
        return after;
    }
    // Streams of the result are numbered from 0 in output order: the video first, then the sound
    // tracks.
    int index = 0;
    if (const VideoStream* video = media.MainVideo()) {
        VideoStream upright;
        upright.index = index++;
        upright.codec = "h264";
        upright.pixelFormat = "yuv420p";
        upright.transfer = video->transfer;
        // The display sides are rounded up to even, matching the pad of VideoChainEnd; example:
        // 1081x1920 gives 1082x1920. No rotation is copied to the result.
        upright.width = video->DisplayWidth() + video->DisplayWidth() % 2;
        upright.height = video->DisplayHeight() + video->DisplayHeight() % 2;
        after.video.push_back(upright);
    }
    if (recipe != 12) {
        for (auto audio : media.audio) {
            audio.index = index++;
            after.audio.push_back(audio);
        }
    }
    return after;
}

std::vector<std::string> EncodingWarnings(const MediaInfo& media) {
    // HDR is the only case that warns; any other media yields an empty list.
    if (IsHdr(media)) return {kHdrWarning};
    return {};
}

}  // namespace vantaro::operations
