#include "core/text_search.h"

namespace vantaro::core {

namespace {

std::string WithQuotes(std::string_view marker) {
    static constexpr std::string_view kQuoteWord = "#引号";
    std::string result;
    result.reserve(marker.size());
    for (std::size_t at; (at = marker.find(kQuoteWord)) != std::string_view::npos;) {
        result.append(marker.substr(0, at)).push_back('"');
        marker.remove_prefix(at + kQuoteWord.size());
    }
    return result.append(marker);
}

}  // namespace

std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker) {
    const std::string start = WithQuotes(startMarker);
    const std::string end = WithQuotes(endMarker);
    auto from = text.find(start);
    if (from == std::string_view::npos) return {};
    from += start.size();
    auto to = text.find(end, from);
    if (to == std::string_view::npos) return {};
    return std::string(text.substr(from, to - from));
}

std::string TextAfterLast(std::string_view text, std::string_view marker) {
    auto at = text.rfind(marker);
    if (at == std::string_view::npos || marker.empty()) return {};
    return std::string(text.substr(at + marker.size()));
}

bool Contains(std::string_view text, std::string_view phrase) {
    return text.find(phrase) != std::string_view::npos;
}

}  // namespace vantaro::core
