#pragma once

#include <QPlainTextEdit>
#include <memory>

#include "recorder/console_feed.h"

namespace vantaro::shell {

// Carries the recorder shell's output into the console box `编辑框1`: each update clears the box
// when it says so, then appends its text. Updates come from the shell's reader thread and never
// wait for the GUI thread; those that arrive within one event-loop turn are applied together.
// A carriage return without a line feed takes the line back to its start, as on a terminal, so
// the tool's progress line is rewritten in place instead of piling up for a whole recording.
class RecorderConsole {
  public:
    explicit RecorderConsole(QPlainTextEdit* box);
    ~RecorderConsole();
    RecorderConsole(const RecorderConsole&) = delete;
    RecorderConsole& operator=(const RecorderConsole&) = delete;

    // Any thread.
    void Post(const recorder::ConsoleUpdate& update);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vantaro::shell
