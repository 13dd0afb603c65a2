#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/tool_messages.h"
#include "core/tool_runner.h"

namespace vantaro::core {

// What one step's console output tells about how it ended, gathered line by line as the chunks
// arrive: a write failure (a full disk above all), the line that best tells why it failed, the
// input's duration, how far the output got and whether it holds a picture. Only the tool's own
// messages count (ToolMessages): never its metadata or a path it echoes.
class StepWatch {
  public:
    // `output` is the file the step writes; `paths` every path of its command, whose text is
    // taken out of a line before phrases are looked for, so a file name can never pass for one.
    // `echoed` are the paths the tool prints back whole (its inputs and output), which may
    // hold line breaks. `onMessage`, when given, gets every message line as it is read (the
    // row's parser).
    StepWatch(std::string output, std::vector<std::string> paths,
              const std::vector<std::string>& echoed = {},
              ToolMessages::LineHandler onMessage = {});
    // Its message reader calls back into it: it stays where it was made.
    StepWatch(const StepWatch&) = delete;
    StepWatch& operator=(const StepWatch&) = delete;
    void Feed(std::string_view chunk);
    // Whether it may be spared a progress report that the next one replaces (IsProgressReport):
    // not when a path with line breaks is echoed, whose pieces may look like reports.
    bool MaySkipReplacedReports() const { return !messages_.RejoinsPaths(); }
    // The last line when it had no line end.
    void Finish();

    bool WriteFailed() const { return !writeFailure_.empty(); }
    bool DiskFull() const { return diskFull_; }
    const std::string& WriteFailureLine() const { return writeFailure_; }
    const std::string& LastErrorLine() const { return lastError_; }
    // The output's container refused what it was given ("Could not write header").
    bool OutputRefused() const { return outputRefused_; }
    // Seconds of the first input, read only from the tool's own duration line; -1 when unknown.
    double InputSeconds() const { return inputSeconds_; }
    // Time stamp of the last progress line; -1 when none came.
    double OutputSeconds() const { return outputSeconds_; }
    // The output has a video stream and the tool says it wrote no frame to it.
    bool NoVideoFrame() const { return outputHasVideo_ && (nothingEncoded_ || lastFrames_ == 0); }

  private:
    void Line(std::string_view line);

    std::string output_;
    std::string outputName_;
    std::vector<std::string> paths_;
    ToolMessages messages_;
    ToolMessages::LineHandler onMessage_;
    std::string writeFailure_;
    bool diskFull_ = false;
    std::string lastError_;
    std::string previousLine_;  // the message line just before this one (none after progress)
    bool inFailure_ = false;    // within a run of lines that tell of a failure
    bool outputRefused_ = false;
    bool inOutput_ = false;  // between "Output #" and the next "Input #"
    bool outputHasVideo_ = false;
    bool nothingEncoded_ = false;
    long long lastFrames_ = -1;  // "frame=" of the last progress line
    double inputSeconds_ = -1;
    double outputSeconds_ = -1;
};

// The end of a step as the row shows it.
struct StepVerdict {
    bool succeeded = false;
    std::string status;   // the row's final status text
    std::string reason;   // why it did not succeed, in words the user reads
    std::string warning;  // something to say about a success (a result much shorter than its input)
};

// The reason a full output volume gives.
inline constexpr std::string_view kDiskFullReason = "磁盘空间不足";
// The reason a tool that stayed silent past the limit gives.
inline constexpr std::string_view kStalledReason = "无响应";
// The reason a video output without a single frame gives.
inline constexpr std::string_view kNoPictureReason = "输出没有画面";

// The reason of a run ended after `seconds` without a word: that the tool stopped answering
// and for how long (its last line is whatever it said before, often a banner line).
std::string StalledReason(int seconds);

// A step succeeded when the tool started and exited 0 by itself, printed no write failure and
// left a file of at least one byte that, for a video, holds a frame (`outputSize`, -1 when there is
// none). `statusNow` is what the output parser last set: an error it read ("地址错误", …) stays the
// row's status. With `keepsLength`, a result under nine tenths of its input (and over a second
// short) is a success with a warning: its source is likely cut short.
StepVerdict JudgeStep(const StepWatch& watch, const RunResult& run, long long outputSize,
                      std::string_view statusNow, bool keepsLength);

}  // namespace vantaro::core
