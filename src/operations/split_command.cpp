#include "operations/split_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string_view>

namespace vantaro::operations {

namespace {

enum class Concern { kVideo, kAudio, kShared, kTimeWindow, kMap, kInput };

struct KnownOption {
    std::string_view name;
    Concern concern;
};

// Every valued option the operations' vectors use, and what it concerns as an output option.
constexpr KnownOption kValued[] = {
    {"i", Concern::kInput},
    {"c:v", Concern::kVideo},
    {"codec:v", Concern::kVideo},
    {"vcodec", Concern::kVideo},
    {"vf", Concern::kVideo},
    {"filter:v", Concern::kVideo},
    {"filter_complex", Concern::kVideo},
    {"lavfi", Concern::kVideo},
    {"preset", Concern::kVideo},
    {"crf", Concern::kVideo},
    {"b", Concern::kVideo},
    {"b:v", Concern::kVideo},
    {"s", Concern::kVideo},
    {"r", Concern::kVideo},
    {"aspect", Concern::kVideo},
    {"pix_fmt", Concern::kVideo},
    {"tune", Concern::kVideo},
    {"profile:v", Concern::kVideo},
    {"g", Concern::kVideo},
    {"maxrate", Concern::kVideo},
    {"bufsize", Concern::kVideo},
    {"q:v", Concern::kVideo},
    {"qscale:v", Concern::kVideo},
    {"x264-params", Concern::kVideo},
    {"level", Concern::kVideo},
    {"rc", Concern::kVideo},
    {"cq", Concern::kVideo},
    {"qp", Concern::kVideo},
    {"bsf:v", Concern::kVideo},
    {"fps_mode", Concern::kVideo},
    {"vsync", Concern::kVideo},
    {"c:a", Concern::kAudio},
    {"codec:a", Concern::kAudio},
    {"acodec", Concern::kAudio},
    {"af", Concern::kAudio},
    {"filter:a", Concern::kAudio},
    {"absf", Concern::kAudio},
    {"bsf:a", Concern::kAudio},
    {"ar", Concern::kAudio},
    {"ac", Concern::kAudio},
    {"b:a", Concern::kAudio},
    {"q:a", Concern::kAudio},
    {"c", Concern::kShared},
    {"codec", Concern::kShared},
    {"strict", Concern::kShared},
    {"movflags", Concern::kShared},
    {"metadata", Concern::kShared},
    {"threads", Concern::kShared},
    {"f", Concern::kShared},
    {"loglevel", Concern::kShared},
    {"v", Concern::kShared},
    {"map", Concern::kMap},
    {"ss", Concern::kTimeWindow},
    {"t", Concern::kTimeWindow},
    {"to", Concern::kTimeWindow},
    {"frames:v", Concern::kTimeWindow},
    {"vframes", Concern::kTimeWindow},
    {"sseof", Concern::kTimeWindow},
    {"itsoffset", Concern::kTimeWindow},
    {"stream_loop", Concern::kTimeWindow},
    {"loop", Concern::kTimeWindow},
};

// Options without a value. "-shortest" and "-vn" take the step out of what slices can give.
constexpr std::string_view kFlags[] = {
    "y",       "n",     "an", "sn",       "dn",     "nostdin",       "hide_banner",
    "nostats", "stats", "vn", "shortest", "copyts", "start_at_zero", "re"};

const KnownOption* FindValued(std::string_view name) {
    for (const auto& option : kValued) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

bool IsFlag(std::string_view name) {
    return std::find(std::begin(kFlags), std::end(kFlags), name) != std::end(kFlags);
}

bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsPicture(const std::string& path) {
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    static const std::set<std::string> kStill = {"png",  "jpg", "jpeg", "bmp",
                                                 "webp", "tif", "tiff"};
    return kStill.count(Lower(std::string_view(path).substr(dot + 1))) > 0;
}

// Splits `text` at `separators` that stand outside single quotes, brackets and escapes.
std::vector<std::string> SplitOutside(std::string_view text, std::string_view separators) {
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false;
    int brackets = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            part += c;
            part += text[++i];
            continue;
        }
        if (c == '\'') quoted = !quoted;
        if (!quoted && c == '[') ++brackets;
        if (!quoted && c == ']') --brackets;
        if (!quoted && brackets == 0 && separators.find(c) != std::string_view::npos) {
            parts.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    parts.push_back(part);
    return parts;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// A filter without its link labels: "[a][b]overlay=W/2:0[c]" gives "overlay=W/2:0".
std::string WithoutLabels(std::string text) {
    text = Trimmed(text);
    while (!text.empty() && text.front() == '[') {
        const auto end = text.find(']');
        if (end == std::string::npos) return {};
        text = Trimmed(std::string_view(text).substr(end + 1));
    }
    while (!text.empty() && text.back() == ']') {
        const auto start = text.rfind('[');
        if (start == std::string::npos) return {};
        text = Trimmed(std::string_view(text).substr(0, start));
    }
    return text;
}

// Names in an expression that tie a frame to its neighbours or its count: the frame number, the
// random generator, and the variables an expression keeps from one frame to the next.
bool ReachesAcrossFrames(std::string_view value) {
    static const std::set<std::string> kAcross = {
        "n", "N", "random", "ld", "st", "nb_frames", "frame", "prev_pts", "prev_t", "pos", "FN"};
    for (std::size_t i = 0; i < value.size();) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (std::isdigit(c)) {
            while (i < value.size() && (std::isalnum(static_cast<unsigned char>(value[i])) ||
                                        value[i] == '.' || value[i] == '_')) {
                ++i;
            }
        } else if (std::isalpha(c) || c == '_') {
            std::size_t end = i;
            while (end < value.size() &&
                   (std::isalnum(static_cast<unsigned char>(value[end])) || value[end] == '_')) {
                ++end;
            }
            if (kAcross.count(std::string(value.substr(i, end - i)))) return true;
            i = end;
        } else {
            ++i;
        }
    }
    return false;
}

// Filters that see one frame at a time. Those marked true read expressions, whose names are
// looked at; the others take only numbers, names and paths.
struct FrameFilter {
    std::string_view name;
    bool expressions;
};
constexpr FrameFilter kFrameFilters[] = {
    {"hflip", false},  {"vflip", false},   {"transpose", false}, {"split", false},
    {"format", false}, {"unsharp", false}, {"ass", false},       {"subtitles", false},
    {"delogo", false}, {"null", false},    {"setsar", false},    {"setdar", false},
    {"boxblur", true}, {"crop", true},     {"overlay", true},    {"pad", true},
    {"scale", true},   {"hue", true},      {"vignette", true},   {"lutyuv", true},
    {"lutrgb", true},  {"lut", true},      {"geq", true},        {"drawgrid", true},
    {"drawbox", true}, {"eq", true},       {"rotate", true},     {"fade", true},
};

bool FilterKeepsToItsFrame(const std::string& filter) {
    const std::string text = WithoutLabels(filter);
    if (text.empty()) return true;  // a bare link between filters
    const auto equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const auto* known = std::find_if(std::begin(kFrameFilters), std::end(kFrameFilters),
                                     [&](const FrameFilter& f) { return f.name == name; });
    if (known == std::end(kFrameFilters)) return false;
    if (equals == std::string::npos) return true;
    const auto arguments = SplitOutside(std::string_view(text).substr(equals + 1), ":");
    int positional = 0;
    bool dithered = name == "vignette";
    for (const auto& argument : arguments) {
        const auto key = argument.find('=');
        const bool named = key != std::string::npos && argument.find('\'') > key;
        const std::string option = named ? argument.substr(0, key) : std::string();
        if (!named) ++positional;
        // The vignette's dither carries its random state from frame to frame.
        if (name == "vignette" && option == "dither") dithered = argument.substr(key + 1) != "0";
        if (name == "fade") {
            // A fade by frame numbers counts frames; one by time is the frame's own business.
            if (option == "s" || option == "start_frame" || option == "n" ||
                option == "nb_frames" || positional > 1) {
                return false;
            }
        }
        if (known->expressions && ReachesAcrossFrames(named ? argument.substr(key + 1) : argument))
            return false;
    }
    return !dithered;
}

bool FiltersKeepToTheirFrames(const std::string& graph) {
    for (const auto& chain : SplitOutside(graph, ";")) {
        for (const auto& filter : SplitOutside(chain, ",")) {
            if (!FilterKeepsToItsFrame(filter)) return false;
        }
    }
    return true;
}

bool IsVideoEncoderOption(std::string_view name) {
    return name == "c:v" || name == "codec:v" || name == "vcodec" || name == "c" || name == "codec";
}

bool SelectsSoundOfFirstInput(const std::string& map) {
    return map == "0" || map == "0?" || map.rfind("0:a", 0) == 0;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

std::string MicrosecondsText(long long us) {
    const bool negative = us < 0;
    if (negative) us = -us;
    std::string fraction = std::to_string(us % 1'000'000);
    fraction.insert(0, 6 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(us / 1'000'000) + "." + fraction;
}

std::optional<StepShape> ReadStepShape(const std::vector<std::string>& argv) {
    if (argv.size() < 4) return std::nullopt;
    StepShape step;
    step.tool = argv[0];
    step.output = argv.back();
    if (IsOption(step.output)) return std::nullopt;
    // Where each input's "-i" stands: the options before the first one belong to the run and to
    // that input, those between two inputs to the later one, those after the last to the output.
    std::vector<std::size_t> inputs;
    bool soundDisabled = false;
    bool explicitSoundMap = false;
    bool anyMap = false;
    std::vector<std::pair<std::string, std::string>> outputOptions;
    std::vector<std::size_t> optionAt;
    for (std::size_t i = 1; i + 1 < argv.size(); ++i) {
        if (!IsOption(argv[i])) return std::nullopt;  // a second output, or a stray value
        const std::string name = argv[i].substr(1);
        if (IsFlag(name)) {
            optionAt.push_back(i);
            continue;
        }
        const KnownOption* known = FindValued(name);
        if (!known || i + 1 >= argv.size() - 1) return std::nullopt;  // its value is the output
        if (known->concern == Concern::kInput) inputs.push_back(i);
        optionAt.push_back(i);
        ++i;
    }
    if (inputs.empty()) return std::nullopt;
    const std::size_t firstInput = inputs.front();
    const std::size_t lastInput = inputs.back();
    step.lead.assign(argv.begin() + 1, argv.begin() + static_cast<long>(firstInput));
    step.input = argv[firstInput + 1];
    step.others.assign(argv.begin() + static_cast<long>(firstInput) + 2,
                       argv.begin() + static_cast<long>(lastInput) + 2);
    step.otherInputs = static_cast<int>(inputs.size()) - 1;
    for (std::size_t k = 1; k < inputs.size(); ++k) {
        if (!IsPicture(argv[inputs[k] + 1])) step.otherInputs = -1;
    }
    for (std::size_t at : optionAt) {
        const std::string name = argv[at].substr(1);
        if (IsFlag(name)) {
            if (name == "vn" || name == "shortest") return std::nullopt;
            if (at > lastInput && name == "an") soundDisabled = true;
            continue;
        }
        const KnownOption* known = FindValued(name);
        if (known->concern == Concern::kTimeWindow) {
            // Kept in the shape only as a refusal: a cut of its own cannot be sliced again.
            step.videoOptions.push_back(argv[at]);
            step.videoOptions.push_back(argv[at + 1]);
            step.otherInputs = -1;
            continue;
        }
        if (at < lastInput + 2) continue;  // an input's own option, kept with its input
        const std::string& value = argv[at + 1];
        switch (known->concern) {
            case Concern::kVideo:
                step.videoOptions.insert(step.videoOptions.end(), {argv[at], value});
                break;
            case Concern::kAudio:
                step.audioOptions.insert(step.audioOptions.end(), {argv[at], value});
                break;
            case Concern::kShared:
                step.sharedOptions.insert(step.sharedOptions.end(), {argv[at], value});
                break;
            case Concern::kMap:
                anyMap = true;
                if (SelectsSoundOfFirstInput(value)) explicitSoundMap = true;
                if (value.rfind("0:a", 0) == 0) {
                    step.soundMaps.push_back(value);
                } else {
                    step.videoMaps.push_back(value);
                }
                break;
            default:
                break;
        }
    }
    step.mapsSound = !soundDisabled && (!anyMap || explicitSoundMap);
    return step;
}

bool SplittableStep(const StepShape& step) {
    if (step.otherInputs < 0) return false;
    auto encodesPicture = [](const std::vector<std::string>& options) {
        for (std::size_t i = 0; i + 1 < options.size(); i += 2) {
            const std::string name = options[i].substr(1);
            if (!IsVideoEncoderOption(name)) continue;
            const std::string codec = Lower(options[i + 1]);
            if (codec == "copy") return false;
            for (const char* hardware :
                 {"nvenc", "qsv", "vaapi", "amf", "videotoolbox", "v4l2m2m"}) {
                if (codec.find(hardware) != std::string::npos) return false;
            }
        }
        return true;
    };
    if (!encodesPicture(step.videoOptions) || !encodesPicture(step.sharedOptions)) return false;
    for (std::size_t i = 0; i + 1 < step.videoOptions.size(); i += 2) {
        const std::string name = step.videoOptions[i].substr(1);
        const KnownOption* known = FindValued(name);
        if (known && known->concern == Concern::kTimeWindow) return false;
        // A new frame rate drops and repeats frames by their neighbours' times.
        if (name == "r" || name == "fps_mode" || name == "vsync") return false;
        if (name == "vf" || name == "filter:v" || name == "filter_complex" || name == "lavfi") {
            if (!FiltersKeepToTheirFrames(step.videoOptions[i + 1])) return false;
        }
    }
    return true;
}

std::vector<VideoSlice> SliceVideo(double seconds, double framesPerSecond, int count) {
    std::vector<VideoSlice> slices;
    if (!(seconds > 0) || !(framesPerSecond > 0) || count < 1) return slices;
    const long long frames = std::max(1LL, std::llround(seconds * framesPerSecond));
    count = static_cast<int>(std::min<long long>(count, frames));
    auto boundary = [&](long long frame) {
        return std::llround((static_cast<double>(frame) - 0.5) / framesPerSecond * 1e6);
    };
    for (int i = 0; i < count; ++i) {
        const long long first = frames * i / count;
        const long long next = frames * (i + 1) / count;
        VideoSlice slice;
        slice.startUs = i == 0 ? 0 : boundary(first);
        slice.lengthUs = i + 1 == count ? -1 : boundary(next) - slice.startUs;
        slice.firstFrameUs = std::llround(static_cast<double>(first) / framesPerSecond * 1e6);
        slices.push_back(slice);
    }
    return slices;
}

std::vector<std::string> SliceCommand(const StepShape& step, const VideoSlice& slice, int threads,
                                      const std::string& output) {
    // The source's own time stamps, counted from its start as a whole run counts them.
    std::vector<std::string> argv = {step.tool, "-copyts", "-start_at_zero"};
    Append(argv, step.lead);
    if (slice.startUs > 0) argv.insert(argv.end(), {"-ss", MicrosecondsText(slice.startUs)});
    if (slice.lengthUs >= 0) argv.insert(argv.end(), {"-t", MicrosecondsText(slice.lengthUs)});
    argv.insert(argv.end(), {"-i", step.input});
    Append(argv, step.others);
    Append(argv, step.videoOptions);
    Append(argv, step.sharedOptions);
    for (const auto& map : step.videoMaps) argv.insert(argv.end(), {"-map", map});
    argv.insert(argv.end(), {"-an", "-sn", "-dn"});
    if (threads > 0) argv.insert(argv.end(), {"-threads", std::to_string(threads)});
    if (slice.firstFrameUs > 0) {
        argv.insert(argv.end(), {"-output_ts_offset", MicrosecondsText(-slice.firstFrameUs)});
    }
    argv.push_back(output);
    return argv;
}

std::optional<std::vector<std::string>> SoundCommand(const StepShape& step,
                                                     const std::string& output) {
    if (!step.mapsSound) return std::nullopt;
    std::vector<std::string> argv = {step.tool};
    Append(argv, step.lead);
    argv.insert(argv.end(), {"-i", step.input, "-vn", "-sn", "-dn"});
    for (const auto& map : step.soundMaps) argv.insert(argv.end(), {"-map", map});
    Append(argv, step.audioOptions);
    for (std::size_t i = 0; i + 1 < step.sharedOptions.size(); i += 2) {
        if (step.sharedOptions[i] == "-f") continue;  // the sound file's own container
        argv.insert(argv.end(), {step.sharedOptions[i], step.sharedOptions[i + 1]});
    }
    argv.push_back(output);
    return argv;
}

std::string ConcatList(const std::vector<std::string>& slices) {
    std::string list = "ffconcat version 1.0\n";
    for (const auto& slice : slices) {
        std::string quoted;
        for (char c : slice) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        list += "file '" + quoted + "'\n";
    }
    return list;
}

std::vector<std::string> JoinCommand(const StepShape& step, const std::string& listPath,
                                     const std::string& soundPath, const std::string& output) {
    std::vector<std::string> argv = {step.tool, "-y", "-f", "concat", "-safe", "0", "-i", listPath};
    if (!soundPath.empty()) argv.insert(argv.end(), {"-i", soundPath});
    argv.insert(argv.end(), {"-map", "0:v"});
    if (!soundPath.empty()) argv.insert(argv.end(), {"-map", "1:a"});
    argv.insert(argv.end(), {"-c", "copy"});
    for (std::size_t i = 0; i + 1 < step.sharedOptions.size(); i += 2) {
        const std::string& name = step.sharedOptions[i];
        if (name == "-f" || name == "-movflags" || name == "-metadata") {
            argv.insert(argv.end(), {name, step.sharedOptions[i + 1]});
        }
    }
    argv.push_back(output);
    return argv;
}

}  // namespace vantaro::operations
