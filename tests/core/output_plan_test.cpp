#include "core/output_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace vantaro::core {

namespace fs = std::filesystem;

TEST(NumberedPath, TheNumberGoesBeforeTheExtension) {
    EXPECT_EQ(NumberedPath("/o/x.mp4", 2), "/o/x (2).mp4");
    EXPECT_EQ(NumberedPath("/o/x_ok.mp4", 3), "/o/x_ok (3).mp4");
    EXPECT_EQ(NumberedPath("/o.d/x", 2), "/o.d/x (2)");
    EXPECT_EQ(NumberedPath("/o/.hidden", 2), "/o/.hidden (2)");
}

// Each case lays out real files, then plans rows: no row may take an input's or an earlier
// row's path, however the path is spelt; a file that is no input keeps its name (replaced).
TEST(PlanOutputs, NoRowTakesAnInputOrAnotherRowsOutput) {
    test::TempDir dir;
    const std::string in = dir / "in";
    const std::string out = dir / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    auto touch = [](const std::string& path) { std::ofstream(path) << "v"; };
    touch(in + "/x.flv");
    touch(in + "/x.mkv");
    touch(out + "/x.mp4");      // a source that lies in the output folder
    touch(out + "/x (2).mp4");  // and another one, so the next free number is 3
    touch(out + "/old.mp4");    // left by an earlier run, no input
    touch(in + "/a.mp4");
    fs::create_hard_link(in + "/a.mp4", out + "/link.mp4");
    // Windows gives links to folders to administrators only; there the case is left out.
    std::error_code noLink;
    fs::create_directory_symlink(out, dir / "alias", noLink);

    struct Case {
        std::string name;
        std::vector<PlanRow> rows;
        std::vector<std::string> otherInputs;
        std::vector<std::string> expected;  // one path per row
    };
    const Case cases[] = {
        {"same stem",
         {{in + "/x.flv", {out + "/y.mp4"}}, {in + "/x.mkv", {out + "/y.mp4"}}},
         {},
         {out + "/y.mp4", out + "/y (2).mp4"}},
        {"source in the output folder",
         {{out + "/x.mp4", {out + "/x.mp4"}}, {in + "/x.mkv", {out + "/x.mp4"}}},
         {out + "/x (2).mp4"},
         {out + "/x (3).mp4", out + "/x (4).mp4"}},
        {"a hard link of an input",
         {{in + "/a.mp4", {out + "/link.mp4"}}},
         {},
         {out + "/link (2).mp4"}},
        {"one folder by two names",
         {{in + "/x.flv", {out + "/z.mp4"}}, {in + "/x.mkv", {dir / "alias/z.mp4"}}},
         {},
         {out + "/z.mp4", dir / "alias/z (2).mp4"}},
        {"a dotted path to an input",
         {{in + "/x.flv", {out + "/../in/x.mkv"}}},
         {in + "/x.mkv"},
         {out + "/../in/x (2).mkv"}},
        {"a logo that is also an input",
         {{in + "/x.flv", {in + "/a.mp4"}}},
         {in + "/a.mp4"},
         {in + "/a (2).mp4"}},
        {"left by an earlier run", {{in + "/x.flv", {out + "/old.mp4"}}}, {}, {out + "/old.mp4"}},
        {"not yet made folders",
         {{in + "/x.flv", {dir / "new/q.mp4"}}, {in + "/x.mkv", {dir / "new/q.mp4"}}},
         {},
         {dir / "new/q.mp4", dir / "new/q (2).mp4"}},
    };
    for (const Case& c : cases) {
        if (noLink && c.name == "one folder by two names") continue;
        auto plan = PlanOutputs(c.rows, c.otherInputs);
        ASSERT_EQ(plan.size(), c.rows.size()) << c.name;
        for (std::size_t r = 0; r < plan.size(); ++r) {
            ASSERT_EQ(plan[r].paths.size(), 1u) << c.name;
            EXPECT_EQ(plan[r].paths[0], c.expected[r]) << c.name << " row " << r;
            // Every renamed output is said, with the name it was given.
            const bool renamed = plan[r].paths[0] != c.rows[r].wanted[0];
            ASSERT_EQ(plan[r].notes.size(), renamed ? 1u : 0u) << c.name;
            if (renamed) {
                EXPECT_NE(plan[r].notes[0].find(fs::path(c.expected[r]).filename().string()),
                          std::string::npos)
                    << plan[r].notes[0];
            }
        }
    }
}

// The plan notes what stood at each output when it was planned: the one file its commit may
// replace. Only an existing file at the very path counts.
TEST(PlanOutputs, NotesWhatStoodAtEachOutput) {
    test::TempDir dir;
    std::ofstream(dir / "old.mp4") << "earlier";
    auto plan =
        PlanOutputs({{dir / "a.mkv", {dir / "old.mp4"}}, {dir / "b.mkv", {dir / "new.mp4"}}}, {});
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].found, (std::vector<std::optional<FileId>>{LookUpFileId(dir / "old.mp4")}));
    EXPECT_TRUE(plan[0].found[0].has_value());
    EXPECT_EQ(plan[1].found, (std::vector<std::optional<FileId>>{std::nullopt}));
}

// A folder, a FIFO or a socket at a wanted name is nobody's earlier result: it keeps its name, and
// the output is numbered with a note, as for an input.
TEST(PlanOutputs, WhatIsNoFileOfDataAtAWantedNameKeepsIt) {
    auto lookup = [](const std::string& path) -> std::optional<FileId> {
        if (path == "/out/a.mp4") return FileId{1, 10, 0, 4096, false};  // a folder
        if (path == "/out/b.mp4") return FileId{1, 11, 0, 5, true};      // an earlier result
        if (path == "/out") return FileId{1, 1, 0, 4096, false};
        return std::nullopt;
    };
    auto plan =
        PlanOutputs({{"/in/a.mkv", {"/out/a.mp4"}}, {"/in/b.mkv", {"/out/b.mp4"}}}, {}, lookup);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].paths, std::vector<std::string>{"/out/a (2).mp4"});
    EXPECT_EQ(plan[0].found, (std::vector<std::optional<FileId>>{std::nullopt}));
    ASSERT_EQ(plan[0].notes.size(), 1u);
    EXPECT_NE(plan[0].notes[0].find("a (2).mp4"), std::string::npos) << plan[0].notes[0];
    EXPECT_EQ(plan[1].paths, std::vector<std::string>{"/out/b.mp4"});
    EXPECT_TRUE(plan[1].found[0].has_value());
}

TEST(FreeOutputPath, TakesTheFirstNameAtWhichNothingStands) {
    test::TempDir dir;
    EXPECT_EQ(FreeOutputPath(dir / "r_.mp4"), dir / "r_.mp4");
    std::ofstream(dir / "r_.mp4") << "earlier";
    std::ofstream(dir / "r_ (2).mp4") << "earlier";
    EXPECT_EQ(FreeOutputPath(dir / "r_.mp4"), dir / "r_ (3).mp4");
}

TEST(PlannedOutputs, ARowIsAnsweredOnlyForTheSourceThatWasPlanned) {
    PlannedOutputs outputs;
    outputs.Set({{"/in/a.mp4", {"/out/a.mp4"}, {}, {FileId{1, 2}}, {}}});
    EXPECT_EQ(outputs.For(0, "/in/a.mp4"), "/out/a.mp4");
    // What stood at the planned path is known; a path never planned for the row is not.
    std::optional<FileId> found;
    EXPECT_TRUE(outputs.Planned(0, "/out/a.mp4", &found));
    EXPECT_EQ(found, (FileId{1, 2}));
    EXPECT_FALSE(outputs.Planned(0, "/out/b.mp4", &found));
    EXPECT_FALSE(outputs.Planned(1, "/out/a.mp4", &found));
    EXPECT_EQ(outputs.For(0, "/in/b.mp4"), std::nullopt);  // the list changed since
    EXPECT_EQ(outputs.For(1, "/in/a.mp4"), std::nullopt);
    outputs.Clear();
    EXPECT_EQ(outputs.For(0, "/in/a.mp4"), std::nullopt);
}

}  // namespace vantaro::core
