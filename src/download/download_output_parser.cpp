#include "download/download_output_parser.h"

#include <algorithm>
#include <cmath>

#include "core/line_ends.h"
#include "core/processing_output_parser.h"
#include "core/text_rules.h"
#include "core/text_search.h"
#include "operations/pattern_matcher.h"

namespace vantaro::download {

namespace {

struct LogPhrase {
    std::string_view phrase;  // empty: the tool's version banner, whatever year it names
    std::string_view message;
    bool failure;  // the message tells why a download failed
};

// Tested in this order; the first one the chunk holds adds its message and ends the chunk.
constexpr LogPhrase kLogPhrases[] = {
    {"Protocol not found", "无法访问，下载失败。\r\n\r\n", true},
    {"Non-monotonous DTS in output stream", "m3u8文件输出流错误，可能导致时间混乱。\r\n\r\n",
     false},
    {"", "正在解析内容...\r\n\r\n", false},
    {"Invalid data found when processing input", "无法处理数据，该数据无效！\r\n\r\n", true},
    {"No such file or directory", "地址不正确！\r\n\r\n", true},
    {"Server returned 404 Not Found", "服务器错误，返回404！\r\n\r\n", true},
};

constexpr std::string_view kUnexplainedFailure = "下载失败，工具最后的消息：";

constexpr std::string_view kTotalMark = "总时长：";
constexpr std::string_view kRateMark = "FPS";
constexpr std::string_view kSizeMark = "分辨率";

// The stream information comes within the first few kilobytes of a download; a stream that
// never shows all three facts (sound only) must not make every later chunk search a growing
// text.
constexpr std::size_t kCollectLimit = 64 * 1024;

bool HasPhrase(std::string_view chunk, const LogPhrase& entry) {
    return entry.phrase.empty() ? core::HasVersionBanner(chunk)
                                : core::Contains(chunk, entry.phrase);
}

}  // namespace

double TimeTextSeconds(std::string_view timeText) {
    // The first four runs of digits are hours, minutes, seconds and hundredths. Read by hand:
    // this runs for every progress line of a download.
    const double weights[] = {3600, 60, 1, 0.01};
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    double seconds = 0;
    int run = 0;
    for (std::size_t at = 0; at < timeText.size() && run < 4;) {
        if (!digit(timeText[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < timeText.size() && digit(timeText[at])) ++at;
        seconds += static_cast<double>(core::TextToInt(timeText.substr(start, at - start))) *
                   weights[run++];
    }
    return seconds;
}

void DownloadOutputParser::Reset() {
    collected_.clear();
    totalSeconds_ = 0;
    mediaInfo_.clear();
    lastLine_.clear();
    explained_ = false;
}

std::string DownloadOutputParser::UnexplainedFailure() const {
    if (explained_ || lastLine_.empty()) return {};
    return std::string(kUnexplainedFailure) + lastLine_ + "\r\n\r\n";
}

void DownloadOutputParser::NoteLastLine(std::string_view chunk) {
    core::LineEnds ends(chunk);
    for (std::size_t start = 0; start < chunk.size();) {
        std::size_t end = ends.Next(start);
        if (end == std::string_view::npos) end = chunk.size();
        std::string_view line = chunk.substr(start, end - start);
        start = end + 1;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        line = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
        if (!core::Contains(line, "frame=") && !core::Contains(line, "size=")) lastLine_ = line;
    }
}

DownloadChunkEffect DownloadOutputParser::Parse(std::string_view chunk, int progressBar) {
    DownloadChunkEffect effect;
    NoteLastLine(chunk);
    for (const auto& entry : kLogPhrases) {
        if (HasPhrase(chunk, entry)) {
            effect.log = entry.message;
            explained_ = explained_ || entry.failure;
            return effect;
        }
    }
    ReadMediaInfo(chunk, effect);
    if (core::Contains(chunk, "other streams:")) {
        if (!core::TextBetween(chunk, "other streams:", "global").empty()) {
            effect.log = kCompletionMessage;
            effect.completed = true;
        }
        return effect;
    }
    if (core::Contains(chunk, "frame=")) ReadProgress(chunk, progressBar, effect);
    return effect;
}

void DownloadOutputParser::ReadMediaInfo(std::string_view chunk, DownloadChunkEffect& effect) {
    auto complete = [this] {
        return core::Contains(mediaInfo_, kTotalMark) && core::Contains(mediaInfo_, kRateMark) &&
               core::Contains(mediaInfo_, kSizeMark);
    };
    if (complete() || collected_.size() >= kCollectLimit) return;
    collected_ += chunk;
    const std::string before = mediaInfo_;
    operations::PatternMatcher matcher;
    if (!core::Contains(mediaInfo_, kTotalMark) &&
        matcher.Search("Duration: ((\\d\\d[.:]){3}\\d\\d)", collected_) &&
        matcher.MatchCount() > 0) {
        const std::string duration = matcher.GroupText(1, 1);
        mediaInfo_ += "\r\n[" + std::string(kTotalMark) + duration + "]-";
        totalSeconds_ = TimeTextSeconds(duration);
    }
    if (!core::Contains(mediaInfo_, kRateMark) && matcher.Search("(\\S+)\\sfps", collected_) &&
        matcher.MatchCount() > 0) {
        mediaInfo_ += "[FPS：" + matcher.GroupText(1, 1) + "]";
    }
    if (!core::Contains(mediaInfo_, kSizeMark) && matcher.Search("\\d{2,}x\\d{2,}", collected_) &&
        matcher.MatchCount() > 0) {
        mediaInfo_ += "-[" + std::string(kSizeMark) + "：" + matcher.MatchText(1) + "]";
    }
    if (mediaInfo_ != before) effect.mediaInfo = mediaInfo_;
}

void DownloadOutputParser::ReadProgress(std::string_view chunk, int progressBar,
                                        DownloadChunkEffect& effect) {
    const std::string timeText = core::TextBetween(chunk, "time=", "bitrate");
    const std::string sizeText = core::TextBetween(chunk.substr(1), "size=", "kB time");
    effect.size =
        core::TwoDecimalsText(static_cast<double>(core::TextToInt(sizeText)) / 1024.0) + "MB";
    effect.log = "已下载：" + timeText;

    int bar = progressBar >= 100 ? 0 : progressBar;
    if (std::fabs(totalSeconds_) > 1e-7 && !timeText.empty()) {
        // A time past the stated duration keeps the bar and the text at 100%.
        const double percent = std::min(TimeTextSeconds(timeText) / totalSeconds_ * 100.0, 100.0);
        bar = std::clamp(static_cast<int>(percent), 0, 100);  // truncated toward zero
        effect.log += "进度：" + core::TwoDecimalsText(percent) + "%";
    } else {
        bar += 1;
    }
    effect.progress = bar;

    const std::string bitRate = core::TextBetween(chunk, "bitrate=", "kbits");
    if (!bitRate.empty()) effect.log += " 码率：" + bitRate + "kbits/s";
    effect.log += "\r\n\r\n";
}

}  // namespace vantaro::download
