/*
 * Checks the download list's rows and the task adder's name counter, the list's context-menu
 * commands, and the free functions that plan a run: which row a chain starts from and whether it
 * goes on, how the tool's arguments are built, which addresses count as local playlists and which
 * names are refused. Each test builds its own list, so no test relies on another's rows.
 */
#include "download/download_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "download/download_scheduler.h"
#include "test_support.h"

namespace vantaro::download {

namespace {
// Reads the name cell of each row in order.
std::vector<std::string> Names(const DownloadList& list) {
    std::vector<std::string> names;
    for (const auto& row : list.Rows()) names.push_back(row.cells[kName]);
    return names;
}
}  // namespace

// The adder counts every Add, including those that append no counter: the fifth call with true
// gives "c5".
TEST(DownloadList, AddTaskNumbersRowsAndCountsNames) {
    DownloadList list;
    TaskAdder adder;
    adder.Add(list, "http://h/1.m3u8", "视频命名", true);
    adder.Add(list, "", "", true);  // the boxes were emptied: the counter alone remains
    adder.Add(list, "u", "a", false);
    adder.Add(list, "u", "b", false);
    adder.Add(list, "u", "c", true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"视频命名1", "2", "a", "b", "c5"}));
    // The cells are number, name, address and state; a new row is waiting to download.
    EXPECT_EQ(list.Row(4).cells, (std::array<std::string, 4>{"5", "c5", "u", "等待下载"}));
    // After the reset the next counted Add starts again from 1.
    adder.ResetCounter();
    adder.Add(list, "u", "d", true);
    EXPECT_EQ(list.Cell(5, kName), "d1");
}

TEST(DownloadList, TheContextMenuCommands) {
    DownloadList list;
    TaskAdder adder;
    for (const char* name : {"1", "2", "3", "4", "5"}) adder.Add(list, "u", name, false);
    list.InvertChecks();  // none checked: all become checked
    for (int row = 0; row < 5; ++row) EXPECT_TRUE(list.Checked(row));
    list.SetChecked(2, false);
    list.SetChecked(4, false);
    // Rows 1, 2 and 4 are checked and deleted, and the returned count is 3.
    EXPECT_EQ(list.DeleteChecked(), 3);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"3", "5"}));
    // Checks the two remaining rows.
    list.CheckAll();
    EXPECT_TRUE(list.Checked(0) && list.Checked(1));
    EXPECT_FALSE(list.SetCell(7, kState, "x"));  // a row deleted under the chain
    list.Clear();
    EXPECT_EQ(list.RowCount(), 0);
}

TEST(DownloadScheduler, StartBeginsWithTheFirstRowNotYetDownloaded) {
    DownloadList list;
    TaskAdder adder;
    // An empty list has no row to start, reported as -1.
    EXPECT_EQ(FirstRowToStart(list), -1);
    for (const char* name : {"a", "b", "c"}) adder.Add(list, "u", name, false);
    list.SetCell(0, kState, std::string(download_status::kFinished));
    list.SetCell(1, kState, std::string(download_status::kAlreadyDone));
    // Finished and already-done rows are skipped.
    EXPECT_EQ(FirstRowToStart(list), 2);
    list.SetCell(2, kState, std::string(download_status::kStopped));
    EXPECT_EQ(FirstRowToStart(list), 2) << "a stopped row is taken up again";
    list.SetCell(2, kState, std::string(download_status::kFailed));
    EXPECT_EQ(FirstRowToStart(list), -1) << "a failed row is not retried by itself";
    // A nameless row stops the chain, and so does a row past the end of the three-row list.
    list.SetCell(2, kName, "");
    EXPECT_FALSE(ChainGoesOnWith(list, 2));
    EXPECT_FALSE(ChainGoesOnWith(list, 3));
    EXPECT_TRUE(ChainGoesOnWith(list, 1));
}

TEST(DownloadCommand, AddressAndNameStayOneArgumentAndWebPlaylistsReachOnlyTheWeb) {
    // The tool path, the thread count and a save folder ending in a separator.
    DownloadSettings settings{"/opt/ffmpeg", "5", "/save/已下载视频/"};
    const std::vector<std::string> whitelist = {"-protocol_whitelist",
                                                "http,https,tls,tcp,crypto,httpproxy"};
    // The address with a space and a quote and the name with " -y stay single arguments, not split
    // or quoted.
    auto command = DownloadCommand(settings, "http://h/a b\".m3u8",
                                   OutputPath(settings.saveFolder, "第 1\" -y 集"));
    EXPECT_EQ(command,
              (std::vector<std::string>{"/opt/ffmpeg", "-threads", "5", "-y", "-protocol_whitelist",
                                        "http,https,tls,tcp,crypto,httpproxy", "-i",
                                        "http://h/a b\".m3u8", "-c", "copy", "-bsf:a",
                                        "aac_adtstoasc", "/save/已下载视频/第 1\" -y 集.mp4"}));
    // An upper-case scheme still counts as web, so element 4 is the whitelist option, not -i.
    EXPECT_NE(DownloadCommand(settings, "HTTPS://h/a.m3u8", "a")[4], "-i");
    // Any other address is a local playlist, which reaches only local files.
    EXPECT_EQ(DownloadCommand(settings, "/local/a.m3u8", "a")[5], "file,crypto");
    // A relative input gets "./", so a name starting with '-' cannot be read as an option.
    EXPECT_EQ(DownloadCommand(settings, "list.m3u8", "a")[7], "./list.m3u8");

    // A typed folder without a separator still holds the file; a relative one is not an option.
    settings.saveFolder = "/save/typed";
    EXPECT_EQ(OutputPath(settings.saveFolder, "a"), "/save/typed/a.mp4");
    settings.saveFolder = "-rel";
    // A relative folder gets "./" too, for the same reason.
    EXPECT_EQ(OutputPath(settings.saveFolder, "a"), "./-rel/a.mp4");
}

TEST(DownloadScheduler, OnlyAnExistingPlaylistFileIsALocalAddress) {
    test::TempDir dir;
    std::ofstream(dir / "a.m3u8") << "#EXTM3U\n";
    std::ofstream(dir / "b.M3U") << "#EXTM3U\n";
    std::ofstream(dir / "c.ts") << "segment";
    std::filesystem::create_directory(dir / "d.m3u8");
    const std::pair<std::string, bool> cases[] = {
        {dir / "a.m3u8", true},        {dir / "b.M3U", true},
        {dir / "c.ts", false},         {dir / "d.m3u8", false},
        {dir / "missing.m3u8", false}, {"file://" + (dir / "a.m3u8"), false},
        {"http://h/a.m3u8", false},    {"", false},
    };
    for (const auto& [address, local] : cases)
        EXPECT_EQ(IsLocalPlaylist(address), local) << address;
}

TEST(DownloadScheduler, ANameIsRefusedOnlyWhenItCouldLeaveTheSaveFolder) {
    struct Case {
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {"第一集...", false}, {"a..b", false}, {"..a", false}, {"视频.第1集", false},
        {"-x", false},        {"x/y", true},   {"a\\b", true}, {"../up", true},
        {"..", true},         {".", true},     {"", true},
    };
    // An empty refusal text means the name is accepted.
    for (const Case& c : cases) EXPECT_EQ(NameRefusal(c.name).empty(), !c.refused) << c.name;
}

}  // namespace vantaro::download
