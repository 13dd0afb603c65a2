// The join must come back unchanged through both parsers a Windows program may use:
// CommandLineToArgvW, and the C runtime's own split in a real child.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>
#include <shellapi.h>

#include "hostile_arguments.h"
#include "platform/process.h"
#include "platform/wide_text.h"
#include "platform/windows_command_line.h"
#include "test_support.h"

namespace vantaro::platform {

TEST(CommandLineRoundTrip, CommandLineToArgvWGivesBackEveryArgument) {
    std::vector<std::string> argv = {"C:\\Program Files\\tool\\ffmpeg.exe"};
    const auto hostile = test::HostileArguments();
    argv.insert(argv.end(), hostile.begin(), hostile.end());
    const auto line = WindowsCommandLine(argv);
    ASSERT_TRUE(line);
    int count = 0;
    wchar_t** parsed = ::CommandLineToArgvW(Widen(*line).c_str(), &count);
    ASSERT_NE(parsed, nullptr);
    std::vector<std::string> back;
    for (int i = 0; i < count; ++i) back.push_back(Narrow(parsed[i]));
    ::LocalFree(parsed);
    EXPECT_EQ(back, argv) << *line;
}

TEST(CommandLineRoundTrip, AChildPrintsEveryArgumentAsItWasGiven) {
    std::vector<std::string> argv = {test::FakeTool(), "--print-argv"};
    const auto hostile = test::HostileArguments();
    argv.insert(argv.end(), hostile.begin(), hostile.end());
    auto result = test::RunProgramStdout(argv);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string expected;
    for (const auto& argument : hostile) expected += "[" + argument + "]\n";
    EXPECT_EQ(result.output, expected);
}

}  // namespace vantaro::platform
