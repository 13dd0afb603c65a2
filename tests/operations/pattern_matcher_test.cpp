/*
 * Checks PatternMatcher's searches: the case, multi-line, global and quote-marker flags, 1-based
 * match and group numbering, byte positions and replacement. It also covers UTF-8 text, invalid
 * bytes, long subjects and runaway backtracking. Search returns false only for a pattern that does
 * not compile; a valid pattern with no match returns true with a count of 0. Each match's text and
 * groups are read through MatchText and GroupText after one Search, and a later Search replaces
 * them. One test compares the results with std::regex in ECMAScript mode over tool-output
 * fixtures.
 */
#include "operations/pattern_matcher.h"

#include <gtest/gtest.h>

#include <regex>

#include "test_support.h"

namespace vantaro::operations {

TEST(PatternMatcher, FlagsDecideWhatIsFound) {
    struct Case {
        const char* pattern;
        const char* subject;
        bool caseSensitive, multiLine, global, quoteMarker;
        std::vector<std::string> matches;
    };
    // Cases in order. A case-insensitive x also takes the X of 1280X720, while the case-sensitive
    // run finds only 640x360. global false keeps only the first match. ^ and $ anchor at each line
    // only with multiLine. With quoteMarker, #引号 in the pattern stands for a double quote and the
    // lazy .*? stops at the first one; without it the marker is literal and finds nothing. A dot
    // does not cross a newline, so a.c finds only abc.
    const Case cases[] = {
        {"([0-9]*)x([0-9]*)",
         "1280X720 640x360",
         false,
         false,
         true,
         false,
         {"1280X720", "640x360"}},
        {"([0-9]*)x([0-9]*)", "1280X720 640x360", true, false, true, false, {"640x360"}},
        {"[0-9]+", "a1 b22 c333", false, true, false, false, {"1"}},
        {"^b.*$", "a1\nb22\nc333", false, true, true, false, {"b22"}},
        {"^b.*$", "a1\nb22\nc333", false, false, true, false, {}},
        {"name=#引号(.*?)#引号", "name=\"clip\" x", false, false, true, true, {"name=\"clip\""}},
        {"name=#引号", "name=\"", false, false, true, false, {}},
        {"a.c", "a\nc abc", true, false, true, false, {"abc"}},
    };
    for (const Case& c : cases) {
        PatternMatcher matcher;
        ASSERT_TRUE(matcher.Search(c.pattern, c.subject, c.caseSensitive, c.multiLine, c.global,
                                   c.quoteMarker))
            << c.pattern;
        std::vector<std::string> found;
        // Matches are numbered from 1 to MatchCount inclusive.
        for (int n = 1; n <= matcher.MatchCount(); ++n) found.push_back(matcher.MatchText(n));
        EXPECT_EQ(found, c.matches) << c.pattern << " over " << c.subject;
    }
}

TEST(PatternMatcher, PositionsAreByteOffsetsAfterMultiByteText) {
    PatternMatcher matcher;
    // "视频" is six bytes in UTF-8, so the size starts at byte 7, not character 3.
    ASSERT_TRUE(matcher.Search("([0-9]+)x([0-9]+)", "视频 1920x1080, 720x480"));
    ASSERT_EQ(matcher.MatchCount(), 2);
    EXPECT_EQ(matcher.GroupCount(), 2);
    // Starts at 99 so that each check shows the call wrote the position.
    std::size_t position = 99;
    EXPECT_EQ(matcher.MatchText(1, &position), "1920x1080");
    EXPECT_EQ(position, 7u);
    EXPECT_EQ(matcher.GroupText(1, 2, &position), "1080");
    EXPECT_EQ(position, 12u);
    EXPECT_EQ(matcher.GroupText(2, 1, &position), "720");
    EXPECT_EQ(position, 18u);

    // "Stream 0: " fills bytes 0 to 9 and abcdef fills 10 to 15, so x is at 16.
    ASSERT_TRUE(matcher.Search("x", "Stream 0: abcdefx"));
    EXPECT_EQ(matcher.MatchText(1, &position), "x");
    EXPECT_EQ(position, 16u);
    // The group's position is the first occurrence of its text from the match's start.
    ASSERT_TRUE(matcher.Search("1(1)", "a11"));
    // The match is "11" at byte 1 and the group is its second character at byte 2, but searching
    // for the group's text from byte 1 finds the first "1".
    EXPECT_EQ(matcher.GroupText(1, 1, &position), "1");
    EXPECT_EQ(position, 1u);
}

TEST(PatternMatcher, GroupsThatTookNoPartReadEmpty) {
    PatternMatcher matcher;
    // b matches through the second alternative, so group 1 never took part and reads as an empty
    // string instead of failing.
    ASSERT_TRUE(matcher.Search("(a)|(b)", "b"));
    EXPECT_EQ(matcher.GroupText(1, 1), "");
    EXPECT_EQ(matcher.GroupText(1, 2), "b");
}

TEST(PatternMatcher, ABadPatternIsASearchThatDidNotRun) {
    PatternMatcher matcher;
    EXPECT_EQ(matcher.PatternText(), "");
    // An unbalanced parenthesis does not compile: Search returns false and both counts are 0.
    EXPECT_FALSE(matcher.Search("([0-9]", "123"));
    EXPECT_EQ(matcher.MatchCount(), 0);
    EXPECT_EQ(matcher.GroupCount(), 0);
    // A valid pattern with no match returns true, which tells a search that found nothing apart
    // from one that did not run.
    EXPECT_TRUE(matcher.Search("q+", "abc"));
    EXPECT_EQ(matcher.MatchCount(), 0);
}

TEST(PatternMatcher, ReplaceAllUsesTheSearchFlags) {
    PatternMatcher matcher;
    // caseSensitive false lets the pattern's X match the subject's x; $2 and $1 then swap the two
    // groups in each match.
    ASSERT_TRUE(matcher.Search("([0-9]+)X([0-9]+)", "640x360 1280x720", false));
    EXPECT_EQ(matcher.PatternText(), "([0-9]+)X([0-9]+)");
    EXPECT_EQ(matcher.ReplaceAll("$2:$1"), "360:640 720:1280");
    // global false limits ReplaceAll to the first match, so 2 and 3 stay as they were.
    ASSERT_TRUE(matcher.Search("[0-9]+", "1 2 3", false, true, false));
    EXPECT_EQ(matcher.ReplaceAll("n"), "n 2 3");
}

TEST(PatternMatcher, TheProgramsPatternsFindWhatTheECMAScriptEngineFinds) {
    // The patterns the probe and the download parser search with, and their options.
    struct Pattern {
        const char* text;
        bool caseSensitive, multiLine, global, quoteMarker;
    };
    const Pattern patterns[] = {
        {"([0-9]*)x([0-9]*)", false, false, true, true},
        {"Duration: ((\\d\\d[.:]){3}\\d\\d)", false, true, true, false},
        {"(\\S+)\\sfps", false, true, true, false},
        {"\\d{2,}x\\d{2,}", false, true, true, false},
        {"\\d+", false, true, true, false},
    };
    std::vector<std::string> subjects = {"00:00:05.12 ", " N/A ", "1280X720"};
    for (const char* fixture : {"download-hls.txt", "download-404.txt", "ffmpeg-remux.txt",
                                "ffmpeg-encode.txt", "ops-probe-h264.txt", "ops-probe-xvid.txt"}) {
        subjects.push_back(test::FixtureText(fixture));
    }
    for (const Pattern& p : patterns) {
        // The reference always sets multiline. The first pattern has no anchors and every other
        // pattern passes multiLine true, so the flag changes nothing here. The first pattern's
        // quoteMarker likewise has no #引号 to act on.
        auto flags = std::regex::ECMAScript | std::regex::multiline;
        if (!p.caseSensitive) flags |= std::regex::icase;
        const std::regex reference(p.text, flags);
        for (const std::string& subject : subjects) {
            std::vector<std::string> expected;
            // Each match becomes "position:text|group1|group2…", so one comparison covers offsets,
            // text and every group.
            for (std::sregex_iterator it(subject.begin(), subject.end(), reference), end; it != end;
                 ++it) {
                std::string found = std::to_string(it->position(0)) + ":" + it->str(0);
                for (std::size_t g = 1; g < it->size(); ++g) found += "|" + it->str(g);
                expected.push_back(found);
            }
            PatternMatcher matcher;
            ASSERT_TRUE(matcher.Search(p.text, subject, p.caseSensitive, p.multiLine, p.global,
                                       p.quoteMarker));
            std::vector<std::string> actual;
            for (int n = 1; n <= matcher.MatchCount(); ++n) {
                std::size_t position = 0;
                std::string found = matcher.MatchText(n, &position);
                found = std::to_string(position) + ":" + found;
                // GroupCount must equal the reference's group count, or the strings differ.
                for (int g = 1; g <= matcher.GroupCount(); ++g)
                    found += "|" + matcher.GroupText(n, g);
                actual.push_back(found);
            }
            EXPECT_EQ(actual, expected) << p.text << " over " << subject.substr(0, 40);
        }
    }
}

TEST(PatternMatcher, DotAndClassesTakeWholeCharacters) {
    struct Case {
        const char* pattern;
        const char* subject;
        std::string match;
        std::string group;
    };
    // Each case has one multi-byte character that ., \S or [^x] must take with all of its bytes; ×
    // is two bytes in UTF-8. The last subject starts with bytes that are not UTF-8, which the
    // search steps over to find 1920.
    const Case cases[] = {
        {"第(.)集", "第一集.mp4", "第一集", "一"},
        {"a(.)c", "a视c", "a视c", "视"},
        {"(\\S)\\s", "视 频", "视 ", "视"},
        {"([^x])x", "×x", "×x", "×"},
        // Bytes that are not UTF-8 (a name written in another code page) never match, and the
        // search goes on past them.
        {"(\\d+)", "\xff\xfe\xb5 1920", "1920", "1920"},
    };
    for (const Case& c : cases) {
        PatternMatcher matcher;
        ASSERT_TRUE(matcher.Search(c.pattern, c.subject)) << c.pattern;
        ASSERT_EQ(matcher.MatchCount(), 1) << c.pattern << " over " << c.subject;
        EXPECT_EQ(matcher.MatchText(1), c.match);
        EXPECT_EQ(matcher.GroupText(1, 1), c.group);
    }
}

TEST(PatternMatcher, LongSubjectsAreSearchedWithoutCrashing) {
    // The download parser searches up to 64 KiB of collected tool output at once.
    const std::string blankless(50'000, 'x');
    struct Case {
        const char* pattern;
        std::string subject;
        int count;
        std::size_t firstMatchSize;
    };
    // 50,000 x's with no blank. \S+ takes all of them before " fps" (50,004 bytes). A newline
    // before "25 fps" limits the match to those 6 bytes. With no fps at all nothing matches. A dot
    // does not take \r, so (.*) finds each run of x's plus an empty match after each, 4 in all.
    const Case cases[] = {
        {"(\\S+)\\sfps", blankless + " fps", 1, blankless.size() + 4},
        {"(\\S+)\\sfps", blankless + "\n25 fps", 1, 6},
        {"(\\S+)\\sfps", blankless + blankless, 0, 0},
        {"(.*)", blankless, 2, blankless.size()},  // the whole, then the empty end
        {"(.*)", blankless + "\r" + blankless, 4, blankless.size()},
    };
    for (const Case& c : cases) {
        PatternMatcher matcher;
        ASSERT_TRUE(matcher.Search(c.pattern, c.subject)) << c.pattern;
        EXPECT_EQ(matcher.MatchCount(), c.count) << c.pattern;
        EXPECT_EQ(matcher.MatchText(1).size(), c.firstMatchSize) << c.pattern;
    }
}

TEST(PatternMatcher, ASearchThatWouldRunAwayFindsNothing) {
    // Nested repetition backtracks exponentially on a subject that almost matches; the bound on
    // the work ends it as a search without matches.
    PatternMatcher matcher;
    // Sixty a's and a closing ! make the nested + try exponentially many splits before failing.
    // The search still returns true, with 0 matches.
    ASSERT_TRUE(matcher.Search("(a+)+$", std::string(60, 'a') + "!"));
    EXPECT_EQ(matcher.MatchCount(), 0);
    // Matches found before the bound stay.
    ASSERT_TRUE(matcher.Search("b|(a+)+$", "b" + std::string(60, 'a') + "!"));
    EXPECT_EQ(matcher.MatchCount(), 1);
    EXPECT_EQ(matcher.MatchText(1), "b");
}

TEST(PatternMatcher, EmptyMatchesStepByWholeCharacters) {
    PatternMatcher matcher;
    // Expected: an empty match at byte 0 before 视, then a step past its three bytes to byte 3,
    // where 12 matches, then an empty match at the end, byte 5.
    ASSERT_TRUE(matcher.Search("[0-9]*", "视12"));
    std::vector<std::string> found;
    for (int n = 1; n <= matcher.MatchCount(); ++n) found.push_back(matcher.MatchText(n));
    EXPECT_EQ(found, (std::vector<std::string>{"", "12", ""}));
    // $& stands for the whole match, so each empty match inserts <> and 12 becomes <12>.
    EXPECT_EQ(matcher.ReplaceAll("<$&>"), "<>视<12><>");
}

}  // namespace vantaro::operations
