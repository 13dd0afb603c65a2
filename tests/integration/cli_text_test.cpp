// File names and tool output are bytes: what the command-line tool prints of them is valid UTF-8
// (and its JSON valid JSON) whatever they hold, while the tool still gets the real paths.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/utf8_text.h"
#include "test_support.h"

namespace vantaro {

TEST(CliText, NamesAndToolOutputThatAreNotUtf8StillGiveValidTextAndJson) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    std::filesystem::create_directories(dir / "in");
    // A Latin-1 name, a GBK name, and an overlong form of "/".
    const std::vector<std::string> names = {"caf\xE9.mp4", "\xB4\xF3\xBC\xD2.mp4",
                                            "x\xC0\xAFy.mp4"};
    for (const auto& name : names) ASSERT_TRUE(test::MakeClip(dir / ("in/" + name)));
    // A tool that talks in bytes: a stand-in whose duration line and error carry them.
    const std::string tool = dir / "tool";
    {
        std::ofstream(tool) << "#!/bin/sh\nprintf '  Duration: 00:\\377\\376:00.00, start: 0.0, "
                               "bitrate: 1 kb/s\\nbad \\377 bytes\\n' >&2\nexit 1\n";
    }
    ::chmod(tool.c_str(), 0755);

    struct Case {
        std::string tool;
        bool json;
        int exitCode;
    };
    const Case cases[] = {
        {test::Ffmpeg(), true, 0},
        {test::Ffmpeg(), false, 0},
        {tool, true, 1},
        {tool, false, 1},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directories(dir / "out");
        std::vector<std::string> argv = {
            "env", "VANTARO_FFMPEG=" + c.tool, test::Cli(), "convert", "--out", dir / "out"};
        if (c.json) argv.push_back("--json");
        argv.push_back(dir / "in");
        auto result = test::RunProgramStdout(argv);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE(core::IsValidUtf8(result.output)) << result.output;
        EXPECT_NE(result.output.find("\xEF\xBF\xBD"), std::string::npos) << result.output;
        if (c.json) {
            auto json = nlohmann::json::parse(result.output, nullptr, false);
            ASSERT_FALSE(json.is_discarded()) << result.output;
            EXPECT_EQ(json["rows"].size(), names.size());
        }
        if (c.exitCode == 0) {
            // The tool was handed the real bytes: each output carries its source's name.
            for (const auto& name : names) {
                const std::string stem = name.substr(0, name.size() - 4);
                EXPECT_TRUE(test::Probe(dir / ("out/已转码/" + stem + ".mp4")).hasVideo) << stem;
            }
        }
    }
}

}  // namespace vantaro
