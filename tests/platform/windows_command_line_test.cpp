#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace vantaro::platform {

TEST(WindowsCommandLine, QuotesOnlyWhatTheParserWouldSplitAndDoublesBackslashesBeforeQuotes) {
    struct Case {
        std::string argument;
        std::string written;
    };
    for (const Case& c : {
             Case{"plain", "plain"},
             Case{"", "\"\""},
             Case{"a b", "\"a b\""},
             Case{"tab\there", "\"tab\there\""},
             Case{"say \"hi\"", "\"say \\\"hi\\\"\""},
             Case{"C:\\dir\\", "C:\\dir\\"},              // no quote follows: literal
             Case{"C:\\my dir\\", "\"C:\\my dir\\\\\""},  // the closing quote follows
             Case{"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
             Case{"&|<>^%PATH%", "&|<>^%PATH%"},  // nothing for CreateProcessW to do
             Case{"-y", "-y"},
             Case{"视频 1.mp4", "\"视频 1.mp4\""},
         }) {
        EXPECT_EQ(WindowsCommandLine({"tool.exe", c.argument}), "\"tool.exe\" " + c.written)
            << c.argument;
    }
}

TEST(WindowsCommandLine, TheProgramNameIsQuotedWholeAndCannotHoldAQuote) {
    EXPECT_EQ(WindowsCommandLine({"C:\\Program Files\\x\\ffmpeg.exe"}),
              "\"C:\\Program Files\\x\\ffmpeg.exe\"");
    EXPECT_EQ(WindowsCommandLine({"C:\\a\"b.exe"}), std::nullopt);
    EXPECT_EQ(WindowsCommandLine({""}), std::nullopt);
    EXPECT_EQ(WindowsCommandLine({}), std::nullopt);
    EXPECT_EQ(WindowsCommandLine({"t.exe", std::string("a\0b", 3)}), std::nullopt);
}

TEST(CmdCommandLine, EveryCmdCharacterIsEscapedSoThatNoQuotedSpanBegins) {
    EXPECT_EQ(CmdCommandLine({"t.exe", "a&b", "x y", "(1)!", "say \"hi\"", "<|>^"}),
              "^\"t.exe^\" a^&b ^\"x y^\" ^(1^)^! ^\"say \\^\"hi\\^\"^\" ^<^|^>^^");
    // What cmd cannot take at its prompt is refused, not typed half-escaped.
    for (const std::string argument : {"%PATH%", "100% done", "two\nlines", "cr\r"}) {
        EXPECT_EQ(CmdCommandLine({"t.exe", argument}), std::nullopt) << argument;
    }
}

}  // namespace vantaro::platform
