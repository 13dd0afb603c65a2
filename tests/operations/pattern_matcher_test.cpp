#include "operations/pattern_matcher.h"

#include <gtest/gtest.h>

namespace vantaro::operations {

TEST(PatternMatcher, FlagsDecideWhatIsFound) {
    struct Case {
        const char* pattern;
        const char* subject;
        bool caseSensitive, multiLine, global, quoteMarker;
        std::vector<std::string> matches;
    };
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
    std::size_t position = 99;
    EXPECT_EQ(matcher.MatchText(1, &position), "1920x1080");
    EXPECT_EQ(position, 7u);
    EXPECT_EQ(matcher.GroupText(1, 2, &position), "1080");
    EXPECT_EQ(position, 12u);
    EXPECT_EQ(matcher.GroupText(2, 1, &position), "720");
    EXPECT_EQ(position, 18u);

    ASSERT_TRUE(matcher.Search("x", "Stream 0: abcdefx"));
    EXPECT_EQ(matcher.MatchText(1, &position), "x");
    EXPECT_EQ(position, 16u);
    // The group's position is the first occurrence of its text from the match's start.
    ASSERT_TRUE(matcher.Search("1(1)", "a11"));
    EXPECT_EQ(matcher.GroupText(1, 1, &position), "1");
    EXPECT_EQ(position, 1u);
}

TEST(PatternMatcher, GroupsThatTookNoPartReadEmpty) {
    PatternMatcher matcher;
    ASSERT_TRUE(matcher.Search("(a)|(b)", "b"));
    EXPECT_EQ(matcher.GroupText(1, 1), "");
    EXPECT_EQ(matcher.GroupText(1, 2), "b");
}

TEST(PatternMatcher, ABadPatternIsASearchThatDidNotRun) {
    PatternMatcher matcher;
    EXPECT_EQ(matcher.PatternText(), "");
    EXPECT_FALSE(matcher.Search("([0-9]", "123"));
    EXPECT_EQ(matcher.MatchCount(), 0);
    EXPECT_EQ(matcher.GroupCount(), 0);
    EXPECT_TRUE(matcher.Search("q+", "abc"));
    EXPECT_EQ(matcher.MatchCount(), 0);
}

TEST(PatternMatcher, ReplaceAllUsesTheSearchFlags) {
    PatternMatcher matcher;
    ASSERT_TRUE(matcher.Search("([0-9]+)X([0-9]+)", "640x360 1280x720", false));
    EXPECT_EQ(matcher.PatternText(), "([0-9]+)X([0-9]+)");
    EXPECT_EQ(matcher.ReplaceAll("$2:$1"), "360:640 720:1280");
    ASSERT_TRUE(matcher.Search("[0-9]+", "1 2 3", false, true, false));
    EXPECT_EQ(matcher.ReplaceAll("n"), "n 2 3");
}

}  // namespace vantaro::operations
