#include "recorder/console_feed.h"

#include <algorithm>

namespace vantaro::recorder {

namespace {

// The length of the UTF-8 sequence that a lead byte starts; 1 for anything else, so that
// text in another encoding is passed on rather than held back for ever.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// Where an unfinished UTF-8 sequence at the end of the text begins, or its size.
std::size_t CompleteLength(std::string_view text) {
    const std::size_t back = std::min<std::size_t>(3, text.size());
    for (std::size_t i = 1; i <= back; ++i) {
        unsigned char c = static_cast<unsigned char>(text[text.size() - i]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        return SequenceLength(c) > i ? text.size() - i : text.size();
    }
    return text.size();
}

}  // namespace

ConsoleUpdate ConsoleFeed::Feed(std::string_view bytes) {
    ConsoleUpdate update;
    std::string text = pending_ + std::string(bytes);
    pending_.clear();
    if (text.find('\f') != std::string::npos) {
        update.clear = true;
        text.erase(std::remove(text.begin(), text.end(), '\f'), text.end());
    }
    const std::size_t complete = CompleteLength(text);
    pending_ = text.substr(complete);
    text.resize(complete);
    update.text = std::move(text);
    return update;
}

ConsoleUpdate ConsoleFeed::Finish() {
    ConsoleUpdate update;
    update.text.swap(pending_);
    return update;
}

}  // namespace vantaro::recorder
