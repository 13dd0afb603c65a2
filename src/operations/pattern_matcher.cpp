/*
 * Wraps PCRE2 in a search that collects every match and its groups as copied text with byte
 * offsets, so later reads and replacements need neither the compiled pattern nor the caller's
 * strings. Each Search compiles the pattern anew with CR, LF and CR LF as line breaks and runs it
 * under match, depth and heap limits. It steps past empty matches the way a global ECMAScript
 * search does. Every PCRE2 object is held by a unique_ptr with its own deleter and freed when
 * Search returns, and ReplaceAll and the readers work only on what the last Search stored.
 */
#include "operations/pattern_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace vantaro::operations {

namespace {

constexpr std::string_view kQuoteMarker = "#引号";

// Bounds on one match attempt. The program's patterns need a few hundred steps over a chunk of
// tool output; these stop a pattern that backtracks without end long before it eats the stack,
// the heap or seconds of time.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 16 * 1024;

// These deleters hand each PCRE2 object to a unique_ptr, so every early return in Compile and
// Search frees what was created.
struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextFree {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct CompileContextFree {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

// Example: the pattern a, marker, b becomes a"b, and a pattern without the marker comes back
// unchanged.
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

// Returns null when either the compile context cannot be made or the pattern fails to compile. The
// error code and offset are dropped, so a bad pattern shows only as a false Search.
std::unique_ptr<pcre2_code, CodeFree> Compile(const std::string& pattern, bool caseSensitive,
                                              bool multiLine) {
    std::unique_ptr<pcre2_compile_context, CompileContextFree> context(
        pcre2_compile_context_create(nullptr));
    if (!context) return nullptr;
    // Line breaks as the tool writes them (CR for progress, LF, CR LF): "." stops at each, as it
    // did in the ECMAScript engine the patterns were written for.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (!caseSensitive) options |= PCRE2_CASELESS;
    if (multiLine) options |= PCRE2_MULTILINE;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    return std::unique_ptr<pcre2_code, CodeFree>(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                      &errorOffset, context.get()));
}

// Where the next attempt starts after an empty match at `at`: one whole character on, a CR LF
// pair taken as one line break.
std::size_t AfterEmptyMatch(const std::string& subject, std::size_t at) {
    // At the end of the subject the compare fails and at + 1 lies past the end, which ends
    // Search's loop. Example: at the first byte of a two-byte "é", the second byte is a
    // continuation byte (top bits 10), so the result is at + 2.
    if (subject.compare(at, 2, "\r\n") == 0) return at + 2;
    ++at;
    while (at < subject.size() && (static_cast<unsigned char>(subject[at]) & 0xC0) == 0x80) ++at;
    return at;
}

}  // namespace

bool PatternMatcher::Search(std::string_view pattern, std::string_view subject, bool caseSensitive,
                            bool multiLine, bool global, bool quoteMarker) {
    // State is reset before compiling, so a pattern that fails leaves no matches and searched_
    // false. subject_ already holds the new subject, which ReplaceAll then returns unchanged.
    searched_ = false;
    matches_.clear();
    pattern_ = quoteMarker ? ReplaceQuoteMarkers(pattern) : std::string(pattern);
    subject_ = std::string(subject);

    auto code = Compile(pattern_, caseSensitive, multiLine);
    if (!code) return false;
    std::unique_ptr<pcre2_match_data, MatchDataFree> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    std::unique_ptr<pcre2_match_context, MatchContextFree> context(
        pcre2_match_context_create(nullptr));
    if (!data || !context) return false;
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);
    pcre2_set_heap_limit(context.get(), kHeapLimitKiB);

    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject_.data());
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    std::size_t at = 0;
    std::uint32_t retryOptions = 0;
    // The bound includes the end so that an empty match there ("$", "x*") is found.
    while (at <= subject_.size()) {
        const int found = pcre2_match(code.get(), text, subject_.size(), at, retryOptions,
                                      data.get(), context.get());
        // Example: x* over "ab" matches empty at 0, the anchored non-empty retry at 0 fails, and
        // the search moves to 1. The same happens at 1 and at 2, giving three empty matches in
        // all.
        if (found == PCRE2_ERROR_NOMATCH && retryOptions != 0) {
            // No non-empty match where the empty one was: go on one character later.
            retryOptions = 0;
            at = AfterEmptyMatch(subject_, at);
            continue;
        }
        // No match, or a limit reached: nothing more matches. Matches found before a limit stay.
        if (found < 0) break;
        const std::size_t start = offsets[0];
        const std::size_t end = offsets[1];
        Match match{subject_.substr(start, end - start), start, {}};
        const std::uint32_t groups = pcre2_get_ovector_count(data.get());
        // The ovector is sized from the pattern, so every match gets one entry per capture group.
        // Groups past found - 1, and unset groups in between, get empty text.
        for (std::uint32_t g = 1; g < groups; ++g) {
            const PCRE2_SIZE from = offsets[2 * g];
            const bool tookPart = static_cast<int>(g) < found && from != PCRE2_UNSET;
            match.groups.push_back(tookPart ? subject_.substr(from, offsets[2 * g + 1] - from)
                                            : std::string());
        }
        matches_.push_back(std::move(match));
        if (!global) break;
        // Matches never overlap and come in increasing order, which ReplaceAll relies on when it
        // copies the text between them.
        at = end;
        // After an empty match the same place may still hold a non-empty one.
        retryOptions = start == end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    searched_ = true;
    return true;
}

std::string PatternMatcher::PatternText() const {
    return searched_ ? pattern_ : std::string();
}

std::string PatternMatcher::ReplaceAll(std::string_view replacement) const {
    // Example: subject "a1b2", pattern [0-9] and replacement <$&> give "a<1>b<2>".
    if (!searched_) return subject_;
    std::string result;
    std::size_t copied = 0;
    for (const Match& match : matches_) {
        result.append(subject_, copied, match.position - copied);
        AppendReplacement(result, replacement, match);
        copied = match.position + match.text.size();
    }
    result.append(subject_, copied);
    return result;
}

void PatternMatcher::AppendReplacement(std::string& result, std::string_view replacement,
                                       const Match& match) const {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char next = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
        if (replacement[i] != '$') {
            result += replacement[i];
        } else if (next == '$') {
            result += '$';
            ++i;
        } else if (next == '&') {
            result += match.text;
            ++i;
        } else if (next == '`') {
            // $` and $' take the whole subject before and after this match, not only the text up
            // to the neighbouring matches.
            result.append(subject_, 0, match.position);
            ++i;
        } else if (next == '\'') {
            result.append(subject_, match.position + match.text.size());
            ++i;
        } else if (isDigit(next)) {
            // Two digits when they name a group, else one; a number naming no group is text.
            const std::size_t count = match.groups.size();
            // Example: with 3 groups, "$12" gives group 1 followed by the text "2". With 12 groups
            // it gives group 12, and "$0" stays the literal "$0".
            std::size_t number = static_cast<std::size_t>(next - '0');
            std::size_t digits = 1;
            if (i + 2 < replacement.size() && isDigit(replacement[i + 2])) {
                const std::size_t two =
                    number * 10 + static_cast<std::size_t>(replacement[i + 2] - '0');
                if (two >= 1 && two <= count) {
                    number = two;
                    digits = 2;
                }
            }
            if (number >= 1 && number <= count) {
                result += match.groups[number - 1];
                i += digits;
            } else {
                result += '$';
            }
        } else {
            // A trailing "$", or a "$" before any other character, stays a literal dollar sign.
            result += '$';
        }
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
        // An empty group text is found at the match start itself.
        std::size_t found = subject_.find(text, match.position);
        *position = found == std::string::npos ? match.position : found;
    }
    return text;
}

int PatternMatcher::GroupCount() const {
    return matches_.empty() ? 0 : static_cast<int>(matches_.front().groups.size());
}

}  // namespace vantaro::operations
