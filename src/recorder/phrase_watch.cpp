#include "recorder/phrase_watch.h"

namespace vantaro::recorder {

bool PhraseWatch::Feed(std::string_view bytes) {
    if (seen_ || phrase_.empty()) return seen_ = true;
    tail_.append(bytes);
    if (tail_.find(phrase_) != std::string::npos) {
        seen_ = true;
        tail_.clear();
        return true;
    }
    const std::size_t keep = phrase_.size() - 1;
    if (tail_.size() > keep) tail_.erase(0, tail_.size() - keep);
    return false;
}

}  // namespace vantaro::recorder
