#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/processing_context.h"

namespace vantaro::cli {

class BatchFollow;

// Follows a running batch on standard error, in the interface language. On a terminal: a row
// that ends is printed once above the live area; in the live area one line per running row (a
// bar, percent, speed, elapsed, time left and the name, shortened in the middle to fit the
// width) and the overall line last (rows done, percent, time left), redrawn in place at most
// ten times a second. On a pipe or a file: one line whenever a row's status changes and one
// every ten seconds for each running row. Silent: nothing. Every report is a single write.
class BatchDisplay {
  public:
    enum class Mode { Terminal, Lines, Silent };
    static constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
    static constexpr auto kQuietRowInterval = std::chrono::seconds(10);

    // Takes over the list's listener for the display's life.
    // `follow` (may be null) gives each row's elapsed time and hears of its progress.
    BatchDisplay(core::ProcessingContext& context, int fd, Mode mode,
                 BatchFollow* follow = nullptr);
    ~BatchDisplay();
    BatchDisplay(const BatchDisplay&) = delete;
    BatchDisplay& operator=(const BatchDisplay&) = delete;

    // A row's worker has returned: on a terminal its line goes above the live area, once.
    void RowEnded(int row);
    // Ends the live block (terminal: the last overall line stays) and stops following.
    void Finish();

    // The mode standard error calls for.
    static Mode ModeFor(int fd);

    // A running row's live line within `columns` display columns: the figures always, the name
    // shortened in the middle ("long…name.mp4") to what is left.
    static std::string LiveLine(const std::string& id, const std::string& name, double percent,
                                const std::string& speed, double elapsed, double secondsLeft,
                                int columns);
    // The text cut in the middle to `columns` display columns, with "…" where it was cut.
    static std::string MiddleCut(const std::string& text, int columns);

  private:
    void OnCellChanged(int row, int column);
    void Tick();
    void Redraw(bool final);
    std::string RowLine(int row) const;
    void Write(const std::string& text);

    core::ProcessingContext& context_;
    const int fd_;
    const Mode mode_;
    BatchFollow* follow_;
    int shownPercent_ = 0;        // the overall percent never goes back (a stop, a retry)
    std::vector<int> endedRows_;  // rows ended since the last redraw, printed above it
    std::mutex mutex_;
    std::mutex writeMutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    bool dirty_ = true;
    int liveLines_ = 0;  // lines of the live block on the terminal now
    std::map<int, std::chrono::steady_clock::time_point> lastLine_;  // running rows, Lines mode
    std::map<int, std::string> shownStatus_;  // the status each row's last line showed
    std::thread ticker_;
};

}  // namespace vantaro::cli
