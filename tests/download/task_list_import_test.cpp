#include "download/task_list_import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "download/download_scheduler.h"
#include "download/task_list_text.h"
#include "test_support.h"

namespace vantaro::download {

namespace {

// Rows as "serial|name|address|status" for compact comparison.
std::vector<std::string> Describe(const std::vector<DownloadTask>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        out.push_back(row.cells[kSerial] + "|" + row.cells[kName] + "|" + row.cells[kAddress] +
                      "|" + row.cells[kState]);
    }
    return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(TaskListImport, LinesBecomeRowsByTheSkippingRules) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a blank line counts for the serials",
         "a----http://h/a.m3u8\r\n\r\nb----http://h/b.m3u8\r\n",
         {"1|a|http://h/a.m3u8|等待下载", "3|b|http://h/b.m3u8|等待下载"}},
        {"bare LF separates lines too", "a----u1\nb----u2", {"1|a|u1|等待下载", "2|b|u2|等待下载"}},
        {"an empty name skips the line", "----http://h/x.m3u8\r\nc----u", {"2|c|u|等待下载"}},
        {"a name without separator adds an empty row",
         "lonely\r\nd----u",
         {"|||", "2|d|u|等待下载"}},
        {"fields past the second are ignored", "e----u----extra", {"1|e|u|等待下载"}},
        {"fields stand as they are", " f ---- \"u\" ", {"1| f | \"u\" |等待下载"}},
        {"the text ends at a zero byte",
         std::string("g----u\r\nh----v\0i----w", 21),
         {"1|g|u|等待下载", "2|h|v|等待下载"}},
        {"a UTF-8 BOM is dropped", "\xEF\xBB\xBF视频----u", {"1|视频|u|等待下载"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(TaskListRows(TaskListText(c.text))), c.rows) << c.what;
    }
}

TEST(TaskListImport, ChineseWindowsAndUtf16FilesAreConverted) {
    // "第一集----http://h/1.m3u8" CR LF "第二集----u2" in GB18030, UTF-16LE and UTF-16BE with BOMs.
    const std::string gb18030 =
        "\xB5\xDA\xD2\xBB\xBC\xAF----http://h/1.m3u8\r\n\xB5\xDA\xB6\xFE\xBC\xAF----u2";
    auto utf16 = [](const std::u16string& text, bool littleEndian) {
        std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t unit : text) {
            char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += littleEndian ? std::string{low, high} : std::string{high, low};
        }
        return bytes;
    };
    const std::u16string text = u"第一集----http://h/1.m3u8\r\n第二集----u2";
    const std::vector<std::string> expected = {"1|第一集|http://h/1.m3u8|等待下载",
                                               "2|第二集|u2|等待下载"};

    test::TempDir dir;
    DownloadScheduler scheduler;
    for (const auto& bytes : {gb18030, utf16(text, true), utf16(text, false)}) {
        WriteFile(dir / "list.txt", bytes);
        DownloadList list;
        EXPECT_EQ(ImportTaskList(list, scheduler, dir / "list.txt", true), 2);
        EXPECT_EQ(Describe(list.Rows()), expected);
    }
}

TEST(TaskListImport, MultipleImportsDecideWhetherTheListIsEmptiedFirst) {
    test::TempDir dir;
    WriteFile(dir / "1.txt", "a----u1\r\n");
    WriteFile(dir / "2.txt", "b----u2\r\n");
    for (bool multiple : {false, true}) {
        DownloadList list;
        DownloadScheduler scheduler;
        scheduler.RequestStop();
        ImportTaskList(list, scheduler, dir / "1.txt", multiple);
        ImportTaskList(list, scheduler, dir / "2.txt", multiple);
        // A file that cannot be read adds nothing, but without "多次导入" still empties the list.
        ImportTaskList(list, scheduler, dir / "missing.txt", true);
        const std::vector<std::string> both = {"1|a|u1|等待下载", "1|b|u2|等待下载"};
        const std::vector<std::string> second = {"1|b|u2|等待下载"};
        EXPECT_EQ(Describe(list.Rows()), multiple ? both : second);
        EXPECT_FALSE(scheduler.StopRequested()) << "an import re-arms the chain";
        ImportTaskList(list, scheduler, dir / "missing.txt", false);
        EXPECT_EQ(list.RowCount(), 0);
    }
}

}  // namespace vantaro::download
