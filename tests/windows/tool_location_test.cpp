#include "platform/tool_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/file_path.h"
#include "test_support.h"

namespace vantaro::platform {

namespace {

void Touch(const std::string& path) {
    std::filesystem::create_directories(FilePath(path).parent_path());
    std::ofstream(FilePath(path), std::ios::binary) << "MZ";
}

// The variables that the lookup reads, restored after each test.
class ToolLocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        test::SetEnvironment("VANTARO_FFMPEG", "");
        test::SetEnvironment("PATH", dir_ / "empty");
    }
    void TearDown() override {
        test::SetEnvironment("VANTARO_FFMPEG", "");
        test::SetEnvironment("PATH", savedPath_);
    }
    test::TempDir dir_;
    std::string savedPath_;
};

}  // namespace

TEST_F(ToolLocationTest, TheVariableThenTheCacheFolderThenThePath) {
    const std::string run = dir_ / "运行 目录";
    const std::string onPath = dir_ / "bin";
    Touch(onPath + "\\ffmpeg.exe");
    test::SetEnvironment("PATH", dir_ / "missing" + ";\"" + onPath + "\"");
    EXPECT_EQ(LocateTool(run, ToolUse::Processing).path, onPath + "\\ffmpeg.exe");

    Touch(run + "\\Cache\\ffmpeg.exe");
    EXPECT_EQ(LocateTool(run, ToolUse::Processing).path, run + "\\Cache\\ffmpeg.exe");
    // The conversion keeps its own copy, and falls back to the path without it.
    EXPECT_EQ(LocateTool(run, ToolUse::Conversion).path, onPath + "\\ffmpeg.exe");
    Touch(run + "\\Cache\\bin\\ffmpeg.exe");
    EXPECT_EQ(LocateTool(run, ToolUse::Conversion).path, run + "\\Cache\\bin\\ffmpeg.exe");

    const std::string named = dir_ / "指定\\ffmpeg.exe";
    Touch(named);
    test::SetEnvironment("VANTARO_FFMPEG", named);
    EXPECT_EQ(LocateTool(run, ToolUse::Conversion).path, named);
}

TEST_F(ToolLocationTest, NothingFoundNamesEveryPlaceLookedAt) {
    test::SetEnvironment("VANTARO_FFMPEG", dir_ / "nowhere.exe");
    auto location = LocateTool(dir_ / "run", ToolUse::Processing);
    EXPECT_FALSE(location.Found());
    EXPECT_EQ(location.places, (std::vector<std::string>{"VANTARO_FFMPEG=" + dir_ / "nowhere.exe",
                                                         dir_ / "run" + "\\Cache\\ffmpeg.exe",
                                                         "ffmpeg.exe on PATH"}));
}

}  // namespace vantaro::platform
