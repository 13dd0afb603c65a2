#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "core/drop_import.h"
#include "core/processing_list.h"
#include "platform/file_path.h"
#include "platform/run_directory.h"
#include "platform/wide_text.h"
#include "test_support.h"

namespace vantaro::platform {

TEST(WidePath, UnicodeTextSurvivesTheWayThereAndBack) {
    for (const std::string text : {"", "ascii", "视频 第1集", "émoji 😀", "a\\b/c"}) {
        EXPECT_EQ(Narrow(Widen(text)), text);
    }
    EXPECT_EQ(Widen("中"), std::wstring(1, L'\x4E2D'));
    EXPECT_EQ(Narrow(L"\x4E2D"), "中");
}

TEST(WidePath, AChineseFileNameIsWrittenFoundAndReadBack) {
    test::TempDir dir;
    const std::string name = "视频 第1集.mp4";
    const std::string path = dir / name;
    { std::ofstream(FilePath(path), std::ios::binary) << "content"; }
    // Windows itself sees the name, not its UTF-8 bytes taken in another code page.
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(Widen(dir / "*.mp4").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    ::FindClose(search);
    EXPECT_EQ(Narrow(found.cFileName), name);
    std::ifstream file(FilePath(path), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "content");
    // The processing list takes the folder up with the name as it is.
    auto rows = core::ListVideos(dir.Path().string());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells[core::kFileName], name);
}

TEST(WidePath, TheRunDirectoryHoldsThisProgram) {
    const std::string folder = RunDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(std::filesystem::exists(FilePath(folder) / "windows_platform_tests.exe"));
}

}  // namespace vantaro::platform
