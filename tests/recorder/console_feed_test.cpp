#include "recorder/console_feed.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantaro::recorder {

TEST(ConsoleFeed, FormFeedsClearAndCutCharactersWaitForTheirRest) {
    struct Case {
        const char* what;
        std::vector<std::string> reads;
        std::vector<bool> clears;
        std::vector<std::string> texts;
        std::string left;  // what Finish hands on
    };
    const Case cases[] = {
        {"plain text is appended", {"abc", "def\n"}, {false, false}, {"abc", "def\n"}, ""},
        {"a form feed then a prompt shows the prompt alone",
         {"old\n", "\fprompt$ "},
         {false, true},
         {"old\n", "prompt$ "},
         ""},
        {"every form feed of a read goes", {"a\fb\f"}, {true}, {"ab"}, ""},
        // 录 is E5 BD 95: cut after two bytes, then after one.
        {"a cut character waits", {"x\xE5\xBD", "\x95y"}, {false, false}, {"x", "录y"}, ""},
        {"cut after its lead byte", {"\xE5", "\xBD\x95"}, {false, false}, {"", "录"}, ""},
        {"an unfinished end is handed on at the end", {"z\xE5\xBD"}, {false}, {"z"}, "\xE5\xBD"},
        {"bytes of another encoding pass", {"\xB0\xA1"}, {false}, {"\xB0\xA1"}, ""},
    };
    for (const auto& c : cases) {
        ConsoleFeed feed;
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            auto update = feed.Feed(c.reads[i]);
            EXPECT_EQ(update.clear, c.clears[i]) << c.what << " read " << i;
            EXPECT_EQ(update.text, c.texts[i]) << c.what << " read " << i;
        }
        EXPECT_EQ(feed.Finish().text, c.left) << c.what;
    }
}

}  // namespace vantaro::recorder
