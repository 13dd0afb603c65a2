#include "download/download_output.h"

#include <filesystem>

#include "core/line_ends.h"
#include "core/paths.h"
#include "platform/file_path.h"
#include "platform/file_system.h"

namespace vantaro::download {

namespace {

// What the tool prints when it could not write its output. It may still exit 0 after some of
// them (a full disk while writing the trailer), so they are looked for in the output.
constexpr std::string_view kWriteFailurePhrases[] = {
    "No space left on device",      "Error writing trailer",
    "av_interleaved_write_frame()", "Error submitting a packet to the muxer",
    "Conversion failed!",
};
constexpr std::string_view kDiskFull = "No space left on device";

// What the tool prints when a part of the stream could not be read (a protocol its whitelist
// refuses, a segment or a key that is not there).
constexpr std::string_view kMissedPartPhrases[] = {
    "not on whitelist",
    "Failed to open segment",
    "Unable to open key file",
};

bool IsProgressLine(std::string_view line) {
    return line.rfind("frame=", 0) == 0 || line.rfind("size=", 0) == 0;
}

}  // namespace

std::string WriteFailureReason(std::string_view outputLine) {
    if (outputLine.find(kDiskFull) != std::string_view::npos) return "磁盘空间不足";
    for (std::string_view phrase : kWriteFailurePhrases) {
        if (outputLine.find(phrase) != std::string_view::npos) {
            return "写入失败：" + std::string(outputLine);
        }
    }
    return {};
}

ToolLines::ToolLines() : messages_({}, [this](std::string_view line) { Line(line); }) {}

void ToolLines::Feed(std::string_view chunk) {
    messages_.Feed(chunk);
}

void ToolLines::Line(std::string_view chunk) {
    core::LineEnds ends(chunk);
    for (std::size_t at = 0; at < chunk.size();) {
        const std::size_t end = ends.Next(at);
        const std::string_view line =
            chunk.substr(at, end == std::string_view::npos ? end : end - at);
        const auto first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && !IsProgressLine(line.substr(first)) &&
            !core::IsBannerLine(line)) {
            last_ = std::string(line.substr(first));
            if (writeFailure_.empty()) writeFailure_ = WriteFailureReason(last_);
            for (std::string_view phrase : kMissedPartPhrases) {
                if (missedPart_.empty() && last_.find(phrase) != std::string::npos) {
                    missedPart_ = last_;
                }
            }
        }
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
}

}  // namespace vantaro::download
