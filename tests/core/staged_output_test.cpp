#include "core/staged_output.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "platform/file_path.h"
#include "platform/file_system.h"
#include "test_support.h"

namespace vantaro::core {

namespace {

namespace fs = std::filesystem;

std::string Name(const std::string& path) {
    return platform::PathText(platform::FilePath(path).filename());
}

std::string Read(const std::string& path) {
    std::ifstream in(platform::FilePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(platform::FilePath(path), std::ios::binary) << text;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(platform::FilePath(folder))) {
        names.push_back(platform::PathText(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The hidden name of this machine with another process id in it.
std::string WithOwner(const std::string& hiddenName, long pid) {
    const std::string own = "-" + std::to_string(platform::CurrentProcessId()) + "-";
    const auto at = hiddenName.rfind(own);
    return hiddenName.substr(0, at) + "-" + std::to_string(pid) + "-" +
           hiddenName.substr(at + own.size());
}

// No system gives a process this id (Linux stops at 2^22, Windows ids are multiples of 4).
constexpr long kGoneProcess = 99999998;

}  // namespace

// The hidden name is beside the final one, starts with a dot, keeps the real extension last,
// says whose it is, and fits wherever the final name fits: a long stem is cut (at a character),
// never the final name.
TEST(TemporaryOutputPath, IsHiddenBesideTheFileFitsAndSaysWhoseItIs) {
    const std::string longLatin(250, 'x');
    std::string longChinese;
    for (int i = 0; i < 80; ++i) longChinese += "长";  // 240 bytes
    struct Case {
        std::string finalPath;
        std::string folder;
        std::string extension;
    };
    const Case cases[] = {
        {"/save/第一集.mp4", "/save/", ".mp4"},
        {"./-rel/a b.mp4", "./-rel/", ".mp4"},
        {"out/no-extension", "out/", ""},
        {"/o/" + longLatin + ".mkv", "/o/", ".mkv"},
        {"/o/" + longChinese + "_ok.mp4", "/o/", ".mp4"},
    };
    for (const auto& c : cases) {
        const std::string hidden = TemporaryOutputPath(c.finalPath);
        ASSERT_EQ(hidden.rfind(c.folder, 0), 0u) << hidden;
        const std::string name = hidden.substr(c.folder.size());
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_EQ(name.front(), '.') << name;
        EXPECT_LE(name.size(), 255u) << name;
        EXPECT_EQ(name.substr(name.size() - c.extension.size()), c.extension) << name;
        EXPECT_EQ(TemporaryOutputOwner(name), platform::CurrentProcessId()) << name;
        EXPECT_NE(TemporaryOutputPath(c.finalPath), hidden) << "a second call gets another name";
    }
    // Cut before a character, not through one: the name stays valid UTF-8.
    const std::string cut = Name(TemporaryOutputPath("/o/" + longChinese + "_ok.mp4"));
    EXPECT_EQ(cut.substr(1, 3), "长");
    const auto mark = cut.find(".vantaro-");
    EXPECT_EQ((mark - 1) % 3, 0u) << cut;
}

TEST(TemporaryOutputOwner, KnowsOnlyTheProgramsOwnHiddenNames) {
    const std::string own = Name(TemporaryOutputPath("/o/x.mp4"));
    EXPECT_TRUE(TemporaryOutputOwner(own));
    EXPECT_EQ(TemporaryOutputOwner(WithOwner(own, 42)), 42);
    const std::string others[] = {
        "x.mp4",
        ".x.mp4",
        ".x.part.mp4",
        own.substr(1),                        // not hidden
        own + ".bak",                         // something after the extension
        ".x.vantaro-00000000-12-3.part.mp4",  // another machine's (or not a tag at all)
        ".x.vantaro-" + own.substr(own.find(".vantaro-") + 9, 9) + "12.part.mp4",
    };
    for (const auto& name : others) EXPECT_FALSE(TemporaryOutputOwner(name)) << name;
}

// The commit replaces only what the plan saw at the final path; a file that appeared after
// planning (another batch, another program) is kept, and the output takes the next free name.
TEST(StagedOutput, CommitReplacesOnlyWhatThePlanSaw) {
    struct Case {
        const char* what;
        std::vector<std::string> beforePlanning;  // names with text "earlier"
        std::vector<std::string> afterPlanning;   // names with text "other"
        std::string committedAs;
    };
    const Case cases[] = {
        {"a free name", {}, {}, "x.mp4"},
        {"an earlier result is replaced", {"x.mp4"}, {}, "x.mp4"},
        {"a file that appeared meanwhile stays", {}, {"x.mp4"}, "x (2).mp4"},
        {"so do two", {}, {"x.mp4", "x (2).mp4"}, "x (3).mp4"},
        {"an earlier result replaced meanwhile by another program",
         {"x.mp4"},
         {"x.mp4"},
         "x (2).mp4"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        for (const auto& name : c.beforePlanning) Write(dir / name, "earlier");
        StagedOutput staged(dir / "x.mp4");
        for (const auto& name : c.afterPlanning) {
            fs::remove(platform::FilePath(dir / name));
            Write(dir / name, "other");
        }
        Write(staged.TemporaryPath(), "new");
        std::string error;
        ASSERT_TRUE(staged.Commit(&error)) << c.what << ": " << error;
        EXPECT_EQ(Name(staged.FinalPath()), c.committedAs) << c.what;
        EXPECT_EQ(Read(staged.FinalPath()), "new") << c.what;
        EXPECT_EQ(TakenNameNote(staged).empty(), c.committedAs == "x.mp4") << c.what;
        for (const auto& name : c.afterPlanning) EXPECT_EQ(Read(dir / name), "other") << c.what;
        // Nothing hidden is left.
        for (const auto& name : Names(dir.Path().string())) {
            EXPECT_NE(name.front(), '.') << c.what;
        }
    }
}

// The replacing rename takes the place of the expected file only: a file that took its name
// since, or a name left free, is there as it was afterwards, and so is the new file.
TEST(ReplaceIfUnchanged, ReplacesOnlyTheExpectedFile) {
    struct Case {
        const char* what;
        const char* atTarget;  // written after the expected file was looked at; "" for none
        bool replaced;
    };
    const Case cases[] = {
        {"the expected file", nullptr, true},
        {"another file took its name", "other", false},
        {"the name was left free", "", false},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string from = dir / ".x.part.mp4";
        const std::string to = dir / "x.mp4";
        Write(to, "earlier");
        const auto expected = platform::IdentifyFile(to);
        ASSERT_TRUE(expected);
        if (c.atTarget) {
            fs::remove(platform::FilePath(to));
            if (*c.atTarget) Write(to, c.atTarget);
        }
        Write(from, "new");
        const auto result = platform::ReplaceIfUnchanged(from, to, *expected);
        EXPECT_EQ(result.outcome, c.replaced ? platform::RenameOutcome::Done
                                             : platform::RenameOutcome::TargetExists)
            << c.what << ": " << result.error;
        if (c.replaced) {
            EXPECT_EQ(Read(to), "new") << c.what;
            EXPECT_EQ(Names(dir.Path().string()), std::vector<std::string>{"x.mp4"}) << c.what;
        } else {
            EXPECT_EQ(Read(from), "new") << c.what;
            EXPECT_EQ(fs::exists(platform::FilePath(to)), *c.atTarget != '\0') << c.what;
            if (*c.atTarget) {
                EXPECT_EQ(Read(to), c.atTarget) << c.what;
            }
        }
    }
}

// Only a file of data is ever a row's earlier result: a folder (with the user's files in it), a
// FIFO or a link at the name, even one the plan saw there, keeps its name, and the output takes
// the next free one. The replace itself refuses them too, and puts them back where it took them.
TEST(StagedOutput, WhatIsNoFileOfDataKeepsItsName) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> cases = {
        {"a folder",
         [](const std::string& at) {
             fs::create_directory(platform::FilePath(at));
             Write(at + "/x", "keep");
         }},
#ifndef _WIN32
        {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a link to a file",
         [](const std::string& at) {
             Write(at + ".target", "the user's");
             fs::create_symlink(platform::FilePath(at + ".target"), platform::FilePath(at));
         }},
#endif
    };
    for (const auto& [what, make] : cases) {
        test::TempDir dir;
        const std::string at = dir / "x.mp4";
        make(at);
        const auto seen = LookUpFileId(at);
        ASSERT_TRUE(seen) << what;
        const auto before = Names(dir.Path().string());
        // Through the commit, with what the plan saw there...
        {
            StagedOutput staged(at, seen);
            Write(staged.TemporaryPath(), "new");
            std::string error;
            ASSERT_TRUE(staged.Commit(&error)) << what << ": " << error;
            EXPECT_EQ(Name(staged.FinalPath()), "x (2).mp4") << what;
            fs::remove(platform::FilePath(staged.FinalPath()));
        }
        // ...and through the replace, asked to take its place.
        const std::string from = dir / ".x.part.mp4";
        Write(from, "new");
        const auto id = platform::IdentifyFile(at);
        ASSERT_TRUE(id) << what;
        const auto result = platform::ReplaceIfUnchanged(from, at, *id);
        EXPECT_NE(result.outcome, platform::RenameOutcome::Done) << what;
        EXPECT_EQ(Read(from), "new") << what;
        fs::remove(platform::FilePath(from));
        EXPECT_EQ(Names(dir.Path().string()), before) << what;
        if (fs::is_directory(fs::symlink_status(platform::FilePath(at)))) {
            EXPECT_EQ(Read(at + "/x"), "keep") << what;
        }
    }
}

// A stem long enough that the old hidden name did not fit; and a final name that does not fit
// at all fails with the system's own words.
TEST(StagedOutput, LongNamesCommitOrSayWhyNot) {
#ifdef _WIN32
    GTEST_SKIP() << "a whole path is limited to 260 characters here";
#endif
    test::TempDir dir;
    const std::string fits = dir / (std::string(245, 'a') + "_ok.mp4");
    {
        StagedOutput staged(fits);
        Write(staged.TemporaryPath(), "new");
        ASSERT_TRUE(fs::exists(platform::FilePath(staged.TemporaryPath())));
        std::string error;
        EXPECT_TRUE(staged.Commit(&error)) << error;
        EXPECT_EQ(Read(fits), "new");
    }
    StagedOutput tooLong(dir / (std::string(300, 'b') + ".mp4"));
    Write(tooLong.TemporaryPath(), "new");
    std::string error;
    EXPECT_FALSE(tooLong.Commit(&error));
    EXPECT_NE(error.find("File name too long"), std::string::npos) << error;
}

// Only the program's own hidden files whose process has gone are removed; everything else in
// the folder, a running process's hidden file included, stays.
TEST(RemoveAbandonedTemporaryFiles, RemovesOnlyHiddenFilesOfGoneRuns) {
    test::TempDir dir;
    const std::string own = Name(TemporaryOutputPath(dir / "x.mp4"));
    const std::string gone = WithOwner(own, kGoneProcess);
    const std::vector<std::string> kept = {
        own, "x.mp4", ".x.mp4", ".x.part-1-1.mp4", gone.substr(1), ".notes",
    };
    for (const auto& name : kept) Write(dir / name, "keep");
    Write(dir / gone, "left by a killed run");
    fs::create_directory(platform::FilePath(dir / WithOwner(own, kGoneProcess + 1)));
    EXPECT_EQ(RemoveAbandonedTemporaryFiles(dir.Path().string()), 1);
    std::vector<std::string> expected = kept;
    expected.push_back(WithOwner(own, kGoneProcess + 1));  // a folder is never a hidden output
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.Path().string()), expected);
}

}  // namespace vantaro::core
