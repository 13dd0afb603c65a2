#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantaro::operations {

// One regular-expression search (Perl-style syntax, which covers the ECMAScript forms the
// program's patterns use) over one UTF-8 subject text, whose matches and groups are then read by
// 1-based index. "." and the classes take whole characters, so "." matches one Chinese character;
// bytes that are not UTF-8 never match anything but do not stop the search. Positions are 0-based
// byte offsets into the subject, so multi-byte text before a match counts by its bytes.
//
// The tool's output reaches a matcher unchecked, so the work of one search is bounded: a search
// that would go past the bounds ends as if nothing more matched, never as a crash. A matcher is
// used by one thread at a time.
class PatternMatcher {
  public:
    // True when the search ran: the pattern compiled and a list of matches (possibly empty) was
    // made. With the quote-marker flag every "#引号" in the pattern stands for a double quote, so
    // a pattern kept without quote characters can match them. Without the global flag only the
    // first match is found; the multi-line flag lets ^ and $ match at line breaks.
    bool Search(std::string_view pattern, std::string_view subject, bool caseSensitive = false,
                bool multiLine = true, bool global = true, bool quoteMarker = false);

    // The pattern of the last search (after the quote-marker replacement); "" before any.
    std::string PatternText() const;
    // The subject of the last search with its matches (only the first without the global flag)
    // replaced; $1 to $99, $&, $`, $' and $$ stand for groups, the match, the text before and
    // after it, and a dollar sign.
    std::string ReplaceAll(std::string_view replacement) const;
    int MatchCount() const;
    // Text of match n (1-based); position, when asked for, is where it starts. "" out of range.
    std::string MatchText(int n, std::size_t* position = nullptr) const;
    // Text of group g of match n, "" for a group that took no part. Position, when asked for, is
    // the first occurrence of that text at or after the start of the match.
    std::string GroupText(int n, int g, std::size_t* position = nullptr) const;
    // Number of groups of the first match; 0 when there is none.
    int GroupCount() const;

  private:
    struct Match {
        std::string text;
        std::size_t position = 0;
        std::vector<std::string> groups;
    };
    void AppendReplacement(std::string& result, std::string_view replacement,
                           const Match& match) const;

    bool searched_ = false;
    std::string pattern_;
    std::string subject_;
    std::vector<Match> matches_;
};

}  // namespace vantaro::operations
