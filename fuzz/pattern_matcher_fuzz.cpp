// The pattern matcher with every pattern the program uses, over any subject; and, for the
// matcher itself, any pattern over a short subject. No crash, no hang (its limits hold).
#include <cstdint>
#include <string_view>

#include "operations/pattern_matcher.h"

namespace {

constexpr std::string_view kProgramPatterns[] = {
    "Duration: ((\\d\\d[.:]){3}\\d\\d)",
    "(\\S+)\\sfps",
    "\\d{2,}x\\d{2,}",
    "\\d+",
    "([0-9]*)x([0-9]*)",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vantaro::operations::PatternMatcher;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    PatternMatcher matcher;
    for (std::string_view pattern : kProgramPatterns) {
        if (!matcher.Search(pattern, input)) __builtin_trap();
        for (int n = 0; n <= matcher.MatchCount() + 1; ++n) {
            matcher.MatchText(n);
            matcher.GroupText(n, 1);
            matcher.GroupText(n, 3);
        }
    }
    matcher.Search("([0-9]*)x([0-9]*)", input, false, false, true, true);
    matcher.ReplaceAll("[$1|$&]");
    // Any pattern (the first line) over a short subject (the rest).
    const auto split = input.find('\n');
    if (split != std::string_view::npos && split <= 64) {
        if (matcher.Search(input.substr(0, split), input.substr(split + 1, 256))) {
            matcher.MatchText(1);
            matcher.GroupText(1, 1);
            matcher.ReplaceAll("$1$2$&");
        }
    }
    return 0;
}
