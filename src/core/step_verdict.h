#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/tool_runner.h"

namespace vantaro::core {

// What one step's console output tells about how it ended, gathered line by line as the chunks
// arrive: a write failure (a full disk above all), the last line that reads as an error, the
// input's duration and how far the output got.
class StepWatch {
  public:
    // `output` is the file the step writes; `paths` every path of its command, whose text is
    // taken out of a line before phrases are looked for, so a file name can never pass for one.
    StepWatch(std::string output, std::vector<std::string> paths);
    void Feed(std::string_view chunk);
    // The last line when it had no line end.
    void Finish();

    bool WriteFailed() const { return !writeFailure_.empty(); }
    bool DiskFull() const { return diskFull_; }
    const std::string& WriteFailureLine() const { return writeFailure_; }
    const std::string& LastErrorLine() const { return lastError_; }
    // Seconds of the first input, read only from the tool's own duration line; -1 when unknown.
    double InputSeconds() const { return inputSeconds_; }
    // Time stamp of the last progress line; -1 when none came.
    double OutputSeconds() const { return outputSeconds_; }

  private:
    void Line(std::string_view line);

    std::string output_;
    std::string outputName_;
    std::vector<std::string> paths_;
    std::string partial_;
    std::string writeFailure_;
    bool diskFull_ = false;
    std::string lastError_;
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

// A step succeeded when the tool started and exited 0 by itself, printed no write failure and
// left a file of at least one byte (`outputSize`, -1 when there is none). `statusNow` is what
// the output parser last set: an error it read ("地址错误", …) stays the row's status. With
// `keepsLength`, a result under nine tenths of its input (and over a second short) is a success
// with a warning: its source is likely cut short.
StepVerdict JudgeStep(const StepWatch& watch, const RunResult& run, long long outputSize,
                      std::string_view statusNow, bool keepsLength);

}  // namespace vantaro::core
