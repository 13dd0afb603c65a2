#include "core/text_rules.h"

#include <gtest/gtest.h>

#include "core/text_search.h"

namespace vantaro::core {

TEST(TextRules, TextToIntReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        long long value;
    };
    for (const Case& c : {Case{"42", 42}, Case{"  -7px", -7}, Case{"+3", 3}, Case{"abc", 0},
                          Case{"", 0}, Case{"１２３", 123}, Case{"12.9", 12}, Case{"- 5", 0}}) {
        EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
    }
}

TEST(TextRules, NumbersAreWrittenInShortestFormWithTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{12.5, "12.5"}, Case{3.0, "3"}, Case{12.345, "12.35"},
                          Case{8.533333, "8.53"}, Case{0.125, "0.13"}, Case{-0.125, "-0.13"},
                          Case{1.5, "1.5"}, Case{0.0, "0"}, Case{1234567.891, "1234567.89"}}) {
        EXPECT_EQ(TwoDecimalsText(c.value), c.text) << c.value;
    }
}

TEST(TextSearch, TextBetweenAndAfterLast) {
    EXPECT_EQ(TextBetween("Duration: 00:01:00.00, start: 0", "Duration: ", ", start"),
              "00:01:00.00");
    EXPECT_EQ(TextBetween("a=1 b=2", "b=", "x"), "");
    EXPECT_EQ(TextBetween("a=1", "z=", "1"), "");
    EXPECT_EQ(TextBetween("say \"hi\" now", "#引号", "#引号"), "hi");
    EXPECT_EQ(TextAfterLast("x: 1, x: 2", "x: "), "2");
    EXPECT_EQ(TextAfterLast("none", "x: "), "");
}

}  // namespace vantaro::core
