#include "core/utf8_text.h"

#include <gtest/gtest.h>

namespace vantaro::core {

TEST(Utf8Text, EachIllFormedPartBecomesOneReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"plain.mp4", "plain.mp4"},
        {"视频 😀.mp4", "视频 😀.mp4"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xC0\xAF", r + r},                           // overlong '/' never turns into a separator
        {"\xE0\x80\xAF", r + r + r},                   // overlong in three bytes
        {"\xED\xA0\x80", r + r + r},                   // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},           // above U+10FFFF
        {"\xE6\x96", r},                               // cut short at the end: one part
        {"\xE6\x96x", r + "x"},                        // cut short before ASCII
        {"\xF0\x9F\x98", r},                           // four-byte sequence cut short
        {"\xB4\xF3\xBC\xD2.txt", r + r + r + ".txt"},  // GBK bytes of a name: F3 BC is one part
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
        {"\x80\x80", r + r},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidUtf8(c.bytes), c.shown) << c.bytes;
        EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.bytes))) << c.bytes;
        EXPECT_EQ(IsValidUtf8(c.bytes), c.bytes == c.shown) << c.bytes;
    }
}

}  // namespace vantaro::core
