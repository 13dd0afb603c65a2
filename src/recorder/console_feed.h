#pragma once

#include <string>
#include <string_view>

namespace vantaro::recorder {

// What one read of the shell's output does to the console box: clear it first or not, then
// append the text.
struct ConsoleUpdate {
    bool clear = false;
    std::string text;
};

// Turns the shell's output, read in pieces, into console updates. A form feed (the shell's
// screen clear) in a piece clears the box and is itself removed. A character whose bytes a
// read cuts in two is held back until the rest arrives, so the box never shows half of one.
class ConsoleFeed {
  public:
    ConsoleUpdate Feed(std::string_view bytes);
    // What is held back when the output has ended.
    ConsoleUpdate Finish();

  private:
    std::string pending_;
};

}  // namespace vantaro::recorder
