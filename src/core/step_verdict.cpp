#include "core/step_verdict.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/processing_list.h"
#include "core/processing_output_parser.h"
#include "core/text_rules.h"

namespace vantaro::core {

namespace {

// Phrases by which the tool tells that its output could not be written. ffmpeg 5.1 says some of
// them and still exits 0 (a full disk while writing the trailer), so they are read whatever the
// exit code. `onOutput`: only on a line that names the output (the same words about an input are
// the input's trouble).
struct WriteFailurePhrase {
    std::string_view phrase;
    bool diskFull;
    bool onOutput;
};
constexpr WriteFailurePhrase kWriteFailurePhrases[] = {
    {"No space left on device", true, false}, {"Disk quota exceeded", true, false},
    {"File too large", false, false},         {"Read-only file system", false, false},
    {"Error writing trailer", false, false},  {"Error closing file", false, false},
    {"Could not write header", false, false}, {"Error muxing a packet", false, false},
    {"Conversion failed!", false, false},     {"Invalid argument", false, true},
    {"Input/output error", false, true},      {"Permission denied", false, true},
};

// Words of a line that reports an error, lower case.
constexpr std::string_view kErrorWords[] = {
    "error",        "invalid",        "failed",        "no such",    "denied",     "not found",
    "unable",       "cannot",         "could not",     "matches no", "unknown",    "unrecognized",
    "no space",     "not supported",  "too large",     "does not",   "no streams", "missing",
    "incompatible", "not compatible", "not divisible",
};

bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Lines that only say that something above failed: the line before them tells why.
constexpr std::string_view kGenericFailures[] = {
    "Conversion failed!",
    "Error initializing output stream",
    "Error while opening encoder",
    "Error opening output file",
    "Error reinitializing filters",
    "Error while filtering",
    "Error while processing the decoded data",
    "Failed to configure input pad on",
    "Failed to inject frame into filter network",
    "Error initializing filter '",
    "Error when evaluating the expression",
    "Error marking filters as finished",
    "Could not write header for output file",
};

// Lines the tool writes while it closes, after a failure as after a success: the statistics of
// its encoders, the size summary, and a note that the line before came again. They never say
// why a step failed and stand between the cause and the line that says it failed.
bool IsClosingNoise(std::string_view line) {
    for (std::string_view phrase :
         {"Qavg:", "frames left in the queue on closing", "Last message repeated"}) {
        if (line.find(phrase) != std::string_view::npos) return true;
    }
    return StartsWith(line, "video:") && line.find("muxing overhead") != std::string_view::npos;
}

bool HasErrorWord(std::string_view line) {
    const std::string lower = Lower(line);
    for (auto word : kErrorWords) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

bool IsGenericFailure(std::string_view line) {
    for (auto phrase : kGenericFailures) {
        if (line.find(phrase) != std::string_view::npos) return true;
    }
    return false;
}

bool IsProgressLine(std::string_view line) {
    return StartsWith(line, "frame=") || StartsWith(line, "size=");
}

bool IsParserErrorStatus(std::string_view status) {
    return status == status::kUnauthorized || status == status::kInvalidData ||
           status == status::kNotFound;
}

std::string SecondsText(double seconds) {
    return TwoDecimalsText(seconds);
}

}  // namespace

StepWatch::StepWatch(std::string output, std::vector<std::string> paths,
                     const std::vector<std::string>& echoed, ToolMessages::LineHandler onMessage)
    : output_(std::move(output)),
      paths_(std::move(paths)),
      messages_(echoed,
                [this](std::string_view line) {
                    Line(line);
                    if (onMessage_) onMessage_(line);
                }),
      onMessage_(std::move(onMessage)) {
    auto slash = output_.find_last_of('/');
    outputName_ = slash == std::string::npos ? output_ : output_.substr(slash + 1);
    // A path with line breaks reaches the lines in one piece, its breaks made blanks.
    for (const auto& path : echoed) {
        std::string flat = ToolMessages::OneLine(path);
        if (flat != path) paths_.push_back(std::move(flat));
    }
    outputName_ = ToolMessages::OneLine(outputName_);
    // Longest first, so that a path holding another is taken out whole.
    std::sort(paths_.begin(), paths_.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    paths_.erase(std::remove_if(paths_.begin(), paths_.end(),
                                [](const std::string& p) { return p.size() < 2; }),
                 paths_.end());
}

void StepWatch::Feed(std::string_view chunk) {
    messages_.Feed(chunk);
}

void StepWatch::Finish() {
    messages_.Finish();
}

void StepWatch::Line(std::string_view raw) {
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
    if (raw.empty()) return;
    // The tool's own duration line is the only place a duration is read from; a file name
    // printed elsewhere may carry any text.
    if (inputSeconds_ < 0 && StartsWith(raw, "  Duration: ")) {
        std::string_view clock = raw.substr(12, 11);
        if (clock.size() == 11 && clock[2] == ':' && clock[5] == ':') {
            inputSeconds_ = ClockSeconds(clock);
        }
    }
    if (IsProgressLine(raw)) {
        // Work went on: whatever fails after this is a new story.
        inFailure_ = false;
        previousLine_.clear();
        auto at = raw.rfind("time=");
        if (at != std::string_view::npos) {
            std::string_view clock = raw.substr(at + 5, 11);
            if (clock.size() == 11 && clock[2] == ':') outputSeconds_ = ClockSeconds(clock);
        }
        if (StartsWith(raw, "frame=")) {
            std::string_view count = raw.substr(6);
            count.remove_prefix(std::min(count.find_first_not_of(' '), count.size()));
            long long frames = 0;
            bool any = false;
            for (char c : count) {
                if (c < '0' || c > '9') break;
                frames = frames * 10 + (c - '0');
                any = true;
            }
            if (any) lastFrames_ = frames;
        }
        return;
    }
    if (StartsWith(raw, "Output #")) inOutput_ = true;
    if (StartsWith(raw, "Input #")) inOutput_ = false;
    if (inOutput_ && StartsWith(raw, "  Stream #") &&
        raw.find(": Video: ") != std::string_view::npos) {
        outputHasVideo_ = true;
    }
    if (StartsWith(raw, "Output file is empty, nothing was encoded")) nothingEncoded_ = true;
    // Every path of the command taken out, so that its text never reads as a phrase.
    std::string line(raw);
    const bool namesOutput = !outputName_.empty() && line.find(outputName_) != std::string::npos;
    for (const auto& path : paths_) {
        for (auto at = line.find(path); at != std::string::npos; at = line.find(path, at)) {
            line.replace(at, path.size(), "…");
        }
    }
    if (StartsWith(line, "Input #") || StartsWith(line, "Output #") ||
        StartsWith(line, "Stream mapping:") || StartsWith(line, "Press [q]")) {
        inFailure_ = false;
        previousLine_.clear();
        return;
    }
    if (IsBannerLine(raw)) return;
    for (const auto& entry : kWriteFailurePhrases) {
        if (line.find(entry.phrase) == std::string::npos) continue;
        if (entry.onOutput && !namesOutput) continue;
        if (writeFailure_.empty() || entry.diskFull) writeFailure_ = std::string(raw);
        diskFull_ = diskFull_ || entry.diskFull;
    }
    // The description of a file (its streams, their metadata) is no message: "unknown" in a
    // colour description ("gbr/unknown/unknown") says nothing of a failure.
    if (IsClosingNoise(line) || StartsWith(line, "  Stream #") || StartsWith(line, "    ")) return;
    if (StartsWith(line, "Could not write header for output file")) outputRefused_ = true;
    // A failure is told as a run of lines, the cause first and what it broke after it ("Failed to
    // configure input pad", "Error reinitializing filters", "Conversion failed!"). The reason is
    // the first line of the last such run: the first line with an error word, or the line just
    // before a line that only says that something failed (a cause in words of its own, like
    // "Logo area is outside of the frame.").
    if (IsGenericFailure(line)) {
        if (!inFailure_) {
            if (!previousLine_.empty() && !IsGenericFailure(previousLine_)) {
                lastError_ = previousLine_;
            } else if (lastError_.empty()) {
                lastError_ = std::string(raw);
            }
            inFailure_ = true;
        }
    } else if (!inFailure_ && HasErrorWord(line)) {
        lastError_ = std::string(raw);
        inFailure_ = true;
    }
    previousLine_ = std::string(raw);
}

std::string StalledReason(int seconds) {
    return std::string(kStalledReason) + "：工具 " + std::to_string(seconds) +
           " 秒没有任何输出，已被结束";
}

StepVerdict JudgeStep(const StepWatch& watch, const RunResult& run, long long outputSize,
                      std::string_view statusNow, bool keepsLength) {
    StepVerdict verdict;
    auto fail = [&](std::string_view status, std::string reason) {
        verdict.status = std::string(status);
        verdict.reason = std::move(reason);
        return verdict;
    };
    const std::string errorLine = watch.LastErrorLine();
    if (!run.started) return fail(status::kFailed, "无法启动工具：" + run.error);
    if (run.stalled) return fail(status::kFailed, StalledReason(run.silentSeconds));
    if (run.terminated) return fail(status::kStopped, "已被停止");
    if (watch.DiskFull()) return fail(status::kFailed, std::string(kDiskFullReason));
    if (run.exitCode != 0) {
        std::string reason = errorLine;
        if (reason.empty()) {
            reason = run.exitCode > 128 && run.exitCode <= 128 + 64
                         ? "工具被信号 " + std::to_string(run.exitCode - 128) + " 结束"
                         : "工具退出码 " + std::to_string(run.exitCode);
        }
        // An output the tool could not write is no fault of the input, whatever words its line
        // used ("Could not write header …: Invalid data found when processing input").
        return fail(
            IsParserErrorStatus(statusNow) && !watch.OutputRefused() ? statusNow : status::kFailed,
            reason);
    }
    if (watch.WriteFailed()) return fail(status::kFailed, watch.WriteFailureLine());
    if (watch.NoVideoFrame()) return fail(status::kFailed, std::string(kNoPictureReason));
    if (outputSize < 0) {
        return fail(status::kFailed, errorLine.empty() ? "没有写出输出文件" : errorLine);
    }
    if (outputSize == 0) {
        return fail(status::kFailed, errorLine.empty() ? "输出文件是空的" : errorLine);
    }
    verdict.succeeded = true;
    verdict.status = std::string(status::kDone);
    const double in = watch.InputSeconds();
    const double out = watch.OutputSeconds();
    if (keepsLength && in > 0 && out >= 0 && out < in * 0.9 && in - out > 1.0) {
        verdict.warning = "输出只有 " + SecondsText(out) + " 秒，输入有 " + SecondsText(in) +
                          " 秒：源文件可能不完整";
    }
    return verdict;
}

}  // namespace vantaro::core
