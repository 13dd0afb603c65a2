#pragma once

#include <string>
#include <string_view>

namespace vantaro::recorder {

// Watches output that arrives in reads for one phrase. A read may end in the middle of the
// phrase, so the end of each read is kept until the next one shows whether the phrase goes on.
class PhraseWatch {
  public:
    explicit PhraseWatch(std::string phrase) : phrase_(std::move(phrase)) {}

    // True once the phrase has occurred in the bytes fed so far.
    bool Feed(std::string_view bytes);
    bool Seen() const { return seen_; }

  private:
    std::string phrase_;
    std::string tail_;  // the last bytes, fewer than the phrase has
    bool seen_ = false;
};

}  // namespace vantaro::recorder
