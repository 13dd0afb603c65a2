#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantaro::download {

// The log line of a download that the tool finished properly; the command line's exit code
// counts a row as done only when its output produced it.
inline constexpr std::string_view kCompletionMessage = "任务已经完成了！\r\n";

// What one chunk of the tool's output changes on the download page. Unset fields stay as they
// are.
struct DownloadChunkEffect {
    std::string log;                       // appended to the log box "编辑框_m3u8"
    std::optional<std::string> mediaInfo;  // the new text of "透明标签_视频信息"
    std::optional<int> progress;           // the new position of "进度条_下载进度"
    std::optional<std::string> size;       // the row's new status, such as 12.5MB
    bool completed = false;                // the tool printed its final size summary
};

// Reads the tool's output of one download, chunk by chunk, in order. Its state (the output
// collected while the media information is incomplete, the total duration, the media-information
// text) lives for one download; Reset starts the next.
class DownloadOutputParser {
  public:
    void Reset();
    // progressBar: the bar's position before this chunk.
    DownloadChunkEffect Parse(std::string_view chunk, int progressBar);

    const std::string& MediaInfo() const { return mediaInfo_; }
    double TotalSeconds() const { return totalSeconds_; }
    // For a download that ended without its summary: a log line with the last line the tool
    // wrote, so that a failure none of the known phrases explains still says why. Empty when a
    // known failure phrase was logged or the tool wrote nothing but progress.
    std::string UnexplainedFailure() const;

  private:
    void ReadMediaInfo(std::string_view chunk, DownloadChunkEffect& effect);
    void ReadProgress(std::string_view chunk, int progressBar, DownloadChunkEffect& effect);

    void NoteLastLine(std::string_view chunk);

    std::string collected_;
    double totalSeconds_ = 0;
    std::string mediaInfo_;
    std::string lastLine_;    // the last line that was not a progress report
    bool explained_ = false;  // a failure phrase of the table was logged
};

// Seconds of a time text: its first four numbers are hours, minutes, seconds and hundredths;
// a number that is missing counts as 0 and a minus sign is ignored (N/A gives 0).
double TimeTextSeconds(std::string_view timeText);

}  // namespace vantaro::download
