#pragma once

#include <QPlainTextEdit>
#include <memory>
#include <string_view>

namespace vantaro::shell {

// Shows the latest read of tool output in the console box `编辑框1`. Reads come from worker
// threads; only the newest one is shown, so reads that arrive within one event-loop turn cost
// one repaint.
class ConsoleFeed {
  public:
    explicit ConsoleFeed(QPlainTextEdit* box);
    ~ConsoleFeed();
    ConsoleFeed(const ConsoleFeed&) = delete;
    ConsoleFeed& operator=(const ConsoleFeed&) = delete;

    // Any thread.
    void Post(std::string_view chunk);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vantaro::shell
