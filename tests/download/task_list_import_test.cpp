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

TEST(TaskListImport, LinesBecomeRowsAndSkippedLinesAreNamed) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> rows;
        std::vector<std::string> notes;
    };
    const auto note = [](int line, const std::string& what) {
        return "任务列表第" + std::to_string(line) + "行" + what + "，已跳过。\r\n\r\n";
    };
    const Case cases[] = {
        {"a blank line counts for the serials",
         "a----http://h/a.m3u8\r\n\r\nb----http://h/b.m3u8\r\n",
         {"1|a|http://h/a.m3u8|等待下载", "3|b|http://h/b.m3u8|等待下载"},
         {}},
        {"bare LF separates lines too",
         "a----u1\nb----u2",
         {"1|a|u1|等待下载", "2|b|u2|等待下载"},
         {}},
        {"an empty name skips the line",
         "----http://h/x.m3u8\r\nc----u",
         {"2|c|u|等待下载"},
         {note(1, "没有文件名称")}},
        {"a line without separator is skipped and the next still counts",
         "lonely\r\nd----u",
         {"2|d|u|等待下载"},
         {note(1, "没有“----”分隔")}},
        {"an empty address skips the line",
         "e----\r\nf----u",
         {"2|f|u|等待下载"},
         {note(1, "没有下载地址")}},
        {"fields past the second are ignored", "e----u----extra", {"1|e|u|等待下载"}, {}},
        {"fields stand as they are", " f ---- \"u\" ", {"1| f | \"u\" |等待下载"}, {}},
        {"a zero byte costs only its own line",
         std::string("g----u\r\nh----v\0x\r\ni----w", 24),
         {"1|g|u|等待下载", "3|i|w|等待下载"},
         {note(2, "含有空字节")}},
        {"a UTF-8 BOM is dropped", "\xEF\xBB\xBF视频----u", {"1|视频|u|等待下载"}, {}},
        {"GBK and UTF-8 lines in one file each keep their text",
         "\xB5\xDA\xD2\xBB\xBC\xAF----u1\r\n第二集----u2\r\n",
         {"1|第一集|u1|等待下载", "2|第二集|u2|等待下载"},
         {}},
        {"bytes no reading accepts are reported",
         "\xFF\xFF\xFF----u\r\nk----u",
         {"2|k|u|等待下载"},
         {note(1, "无法识别的文字编码")}},
        {"nothing", "", {}, {}},
    };
    for (const auto& c : cases) {
        const auto reading = ReadTaskList(c.bytes);
        EXPECT_EQ(Describe(reading.rows), c.rows) << c.what;
        EXPECT_EQ(reading.notes, c.notes) << c.what;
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
        EXPECT_EQ(ImportTaskList(list, scheduler, dir / "list.txt", true).added, 2);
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
        // A file that cannot be read adds nothing and says so, but without "多次导入" still
        // empties the list.
        EXPECT_EQ(ImportTaskList(list, scheduler, dir / "missing.txt", true).notes.size(), 1u);
        const std::vector<std::string> both = {"1|a|u1|等待下载", "1|b|u2|等待下载"};
        const std::vector<std::string> second = {"1|b|u2|等待下载"};
        EXPECT_EQ(Describe(list.Rows()), multiple ? both : second);
        EXPECT_FALSE(scheduler.StopRequested()) << "an import re-arms the chain";
        ImportTaskList(list, scheduler, dir / "missing.txt", false);
        EXPECT_EQ(list.RowCount(), 0);
    }
}

}  // namespace vantaro::download
