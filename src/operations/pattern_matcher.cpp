#include "operations/pattern_matcher.h"

#include <regex>

namespace vantaro::operations {

namespace {

constexpr std::string_view kQuoteMarker = "#引号";

std::string ReplaceQuoteMarkers(std::string_view pattern) {
    std::string result;
    for (std::size_t at = 0;;) {
        std::size_t found = pattern.find(kQuoteMarker, at);
        if (found == std::string_view::npos) {
            result.append(pattern.substr(at));
            return result;
        }
        result.append(pattern.substr(at, found - at));
        result += '"';
        at = found + kQuoteMarker.size();
    }
}

std::regex::flag_type Flags(bool caseSensitive, bool multiLine) {
    auto flags = std::regex::ECMAScript;
    if (!caseSensitive) flags |= std::regex::icase;
    if (multiLine) flags |= std::regex::multiline;
    return flags;
}

}  // namespace

bool PatternMatcher::Search(std::string_view pattern, std::string_view subject, bool caseSensitive,
                            bool multiLine, bool global, bool quoteMarker) {
    searched_ = false;
    matches_.clear();
    pattern_ = quoteMarker ? ReplaceQuoteMarkers(pattern) : std::string(pattern);
    subject_ = std::string(subject);
    caseSensitive_ = caseSensitive;
    multiLine_ = multiLine;
    global_ = global;
    // The engine reports a bad pattern, or a subject too complex for it, by throwing; here
    // that is simply a search that did not run.
    try {
        std::regex engine(pattern_, Flags(caseSensitive, multiLine));
        for (std::sregex_iterator it(subject_.begin(), subject_.end(), engine), end; it != end;
             ++it) {
            const std::smatch& found = *it;
            Match match{found.str(0), static_cast<std::size_t>(found.position(0)), {}};
            for (std::size_t g = 1; g < found.size(); ++g) {
                match.groups.push_back(found[g].matched ? found.str(g) : std::string());
            }
            matches_.push_back(std::move(match));
            if (!global) break;
        }
    } catch (const std::regex_error&) {
        matches_.clear();
        return false;
    }
    searched_ = true;
    return true;
}

std::string PatternMatcher::PatternText() const {
    return searched_ ? pattern_ : std::string();
}

std::string PatternMatcher::ReplaceAll(std::string_view replacement) const {
    if (!searched_) return subject_;
    try {
        std::regex engine(pattern_, Flags(caseSensitive_, multiLine_));
        auto flags = std::regex_constants::format_default;
        if (!global_) flags |= std::regex_constants::format_first_only;
        return std::regex_replace(subject_, engine, std::string(replacement), flags);
    } catch (const std::regex_error&) {
        return subject_;
    }
}

int PatternMatcher::MatchCount() const {
    return static_cast<int>(matches_.size());
}

std::string PatternMatcher::MatchText(int n, std::size_t* position) const {
    if (n < 1 || n > MatchCount()) return {};
    const Match& match = matches_[static_cast<std::size_t>(n - 1)];
    if (position) *position = match.position;
    return match.text;
}

std::string PatternMatcher::GroupText(int n, int g, std::size_t* position) const {
    if (n < 1 || n > MatchCount()) return {};
    const Match& match = matches_[static_cast<std::size_t>(n - 1)];
    if (g < 1 || g > static_cast<int>(match.groups.size())) return {};
    const std::string& text = match.groups[static_cast<std::size_t>(g - 1)];
    if (position) {
        std::size_t found = subject_.find(text, match.position);
        *position = found == std::string::npos ? match.position : found;
    }
    return text;
}

int PatternMatcher::GroupCount() const {
    return matches_.empty() ? 0 : static_cast<int>(matches_.front().groups.size());
}

}  // namespace vantaro::operations
