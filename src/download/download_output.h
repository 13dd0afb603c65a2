#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/tool_messages.h"

namespace vantaro::download {

// Why the tool's output says the file was not written properly, or the empty text. A full disk
// is "磁盘空间不足"; another write failure gives the tool's own line.
std::string WriteFailureReason(std::string_view outputLine);

// What the tool's own messages say about how the run ended, read line by line from its
// line-aligned chunks: the last line that is neither a progress report nor its banner (what it
// said on the way out, the reason a failed run gives) and the first write failure. A stream's
// metadata is not a message: its title may read "No space left on device".
class ToolLines {
  public:
    ToolLines();
    void Feed(std::string_view chunk);
    const std::string& LastLine() const { return last_; }
    const std::string& WriteFailure() const { return writeFailure_; }
    // The first line that says a segment or a key of the playlist could not be read: the tool
    // skips it and goes on, so its file lacks that part although it exits 0.
    const std::string& MissedPart() const { return missedPart_; }

  private:
    void Line(std::string_view line);

    core::ToolMessages messages_;
    std::string last_;
    std::string writeFailure_;
    std::string missedPart_;
};

}  // namespace vantaro::download
