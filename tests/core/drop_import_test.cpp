#include "core/drop_import.h"
#include "core/path_import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace vantaro::core {

namespace {
void Touch(const std::string& path, std::size_t bytes = 0) {
    std::ofstream file(path, std::ios::binary);
    file << std::string(bytes, '\0');
}
std::vector<std::string> Names(const ProcessingList& list) {
    std::vector<std::string> names;
    for (const auto& row : list.Rows()) names.push_back(row.cells[kFileName]);
    return names;
}
}  // namespace

TEST(DropImport, ListsTheVideosOfTheFolderByKindThenName) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "sub.mp4");  // a folder: not entered
    for (const char* name :
         {"b.mp4", "CLIP.MP4", "a.flv", "x.ts", "notes.txt", "-rf $(x).mkv", "line\nbreak.avi"}) {
        Touch(dir / name);
    }
    ProcessingList list;
    DropImport(list, dir / "notes.txt");  // a dropped file lists its folder
    EXPECT_EQ(Names(list), (std::vector<std::string>{"CLIP.MP4", "b.mp4", "a.flv", "-rf $(x).mkv",
                                                     "x.ts", "line\nbreak.avi"}));
    EXPECT_EQ(list.Cell(0, kId), "1");
    EXPECT_EQ(list.Cell(5, kId), "6");
    EXPECT_EQ(list.Cell(1, kVideoPath), dir / "b.mp4");

    DropImport(list, dir.Path().string());  // a dropped folder lists its own videos, replacing
    EXPECT_EQ(list.RowCount(), 6);
    DropImport(list, (dir.Path() / "sub.mp4").string());
    EXPECT_EQ(list.RowCount(), 0);
}

TEST(ListPaths, AFileAloneAFolderItsVideosInTheOrderGivenEachFileOnce) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "more");
    for (const char* name : {"a.mp4", "b.mkv", "notes.txt", "more/c.flv", "more/d.mp4"}) {
        Touch(dir / name, 3);
    }
    // A folder reached through a link, and a video that is a link to its neighbour.
    std::filesystem::create_directory_symlink(dir.Path() / "more", dir.Path() / "via");
    std::filesystem::create_directory(dir.Path() / "links");
    Touch(dir / "links/x.mp4", 3);
    std::filesystem::create_symlink(dir.Path() / "links/x.mp4", dir.Path() / "links/y.mp4");
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // A file is listed alone, not with the videos beside it, whatever its name.
        {{dir / "b.mkv"}, {"b.mkv"}},
        {{dir / "notes.txt"}, {"notes.txt"}},
        {{dir / "more"}, {"d.mp4", "c.flv"}},
        {{dir / "b.mkv", dir / "more", dir / "a.mp4"}, {"b.mkv", "d.mp4", "c.flv", "a.mp4"}},
        // Named twice, or named and inside a named folder: one row, where it first came.
        {{dir / "more/c.flv", dir / "more", dir / "more/../a.mp4", dir / "a.mp4"},
         {"c.flv", "d.mp4", "a.mp4"}},
        {{dir / "more", dir / "more/c.flv", dir / "more/", dir / "via"}, {"d.mp4", "c.flv"}},
        {{dir / "via/d.mp4", dir / "more"}, {"d.mp4", "c.flv"}},
        {{dir / "links"}, {"x.mp4"}},
    };
    for (const auto& c : cases) {
        ProcessingList list;
        list.ReplaceAll(ListPaths(c.paths));
        EXPECT_EQ(Names(list), c.names) << c.paths.front();
        for (int row = 0; row < list.RowCount(); ++row) {
            EXPECT_EQ(list.Cell(row, kId), std::to_string(row + 1));
        }
    }
    ProcessingList list;
    list.ReplaceAll(ListPaths({dir / "b.mkv"}));
    EXPECT_EQ(list.Cell(0, kVideoPath), dir / "b.mkv");
    EXPECT_EQ(list.Cell(0, kFileSize), FileSizeText(3));
}

TEST(AppendPaths, AddsAfterTheListsRowsWhatIsNotOnItYet) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "more");
    for (const char* name : {"a.mp4", "b.mkv", "more/c.flv", "more/d.mp4"}) Touch(dir / name, 3);
    std::filesystem::create_symlink(dir.Path() / "a.mp4", dir.Path() / "more/link.mp4");
    ProcessingList list;
    DropImport(list, dir / "a.mp4");
    list.SetCell(0, kStatus, "完成");
    // The folder's videos after the list's, numbered on; a file on the list already, under
    // another spelling or through a link, is not listed twice.
    EXPECT_EQ(AppendPaths(list, {dir / "more", dir / "more/../b.mkv"}), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a.mp4", "b.mkv", "d.mp4", "c.flv"}));
    EXPECT_EQ(list.Cell(3, kId), "4");
    EXPECT_EQ(list.Cell(0, kStatus), "完成");
    EXPECT_EQ(AppendPaths(list, {dir / "more/d.mp4", dir.Path().string()}), 0);
    EXPECT_EQ(list.RowCount(), 4);
    // Appending to an empty list is a plain listing.
    ProcessingList empty;
    EXPECT_EQ(AppendPaths(empty, {dir / "b.mkv"}), 1);
    EXPECT_EQ(empty.Cell(0, kId), "1");
}

TEST(DropImport, SizesInMebibytes) {
    EXPECT_EQ(FileSizeText(1048576), "1 MB");
    EXPECT_EQ(FileSizeText(1572864), "1.5 MB");
    EXPECT_EQ(FileSizeText(12950000), "12.35 MB");
    EXPECT_EQ(FileSizeText(0), "0 MB");
}

TEST(DropImport, FileStemCutsTheExtension) {
    struct Case {
        const char* name;
        const char* stem;
    };
    for (const Case& c : {Case{"clip.mp4", "clip"}, Case{"1.ts", "1"}, Case{"clip.rmvb", "clip"},
                          Case{"a.b.mkv", "a.b"}, Case{"noext", "noext"}}) {
        EXPECT_EQ(FileStem(c.name), c.stem);
    }
}

}  // namespace vantaro::core
