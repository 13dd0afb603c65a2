// --joblog FILE and --progress=jsonl=FILE truncate the file they name, as GNU parallel's job log
// does: never when it is a file of the batch itself (an input, a planned output, a file an
// operation reads, the journals), and never a folder; a FIFO and the standard streams still
// take them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>

#include "test_support.h"

namespace vantaro {

namespace {

namespace fs = std::filesystem;

class CliFollowFile : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir / "in");
        fs::create_directories(dir / "out/已转码");
        fs::create_directories(dir / "state/Vantaro/batches");
        for (const auto& [name, text] : Originals()) std::ofstream(dir / name) << text;
        fs::create_symlink(dir / "in/a.mp4", dir / "link.mp4");
    }

    // Every file the cases must leave as it was.
    std::map<std::string, std::string> Originals() const {
        return {{"in/a.mp4", "input a"},
                {"in/b.mp4", "input b"},
                {"logo.png", "logo"},
                {"out/已转码/a.mp4", "an earlier output"},
                {"state/Vantaro/batches/old.jsonl", "an earlier journal\n"}};
    }

    test::ProgramResult Cli(std::vector<std::string> args) const {
        std::vector<std::string> argv = {"timeout",
                                         "30",
                                         "env",
                                         "LANGUAGE=",
                                         "LC_ALL=",
                                         "LANG=en_US.UTF-8",
                                         "XDG_STATE_HOME=" + dir / "state",
                                         "VANTARO_FFMPEG=" + test::FakeTool(),
                                         test::Cli()};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::RunProgram(argv);
    }

    test::TempDir dir;
};

}  // namespace

TEST_F(CliFollowFile, ALogOnAFileOfTheBatchIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const std::string out = dir / "out";
    const std::string in = dir / "in";
    const Case cases[] = {
        {{"convert", "--joblog", dir / "in/a.mp4", "--out", out, in},
         "Cannot write the job log: " + dir / "in/a.mp4" + " (it is an input of this batch)"},
        {{"convert", "--progress=jsonl=" + dir / "link.mp4", "--out", out, in},
         "Cannot write the progress file: " + dir / "link.mp4" + " (it is an input of this batch)"},
        {{"convert", "--joblog", dir / "out/已转码/a.mp4", "--out", out, in},
         "(it is a planned output of this batch)"},
        {{"convert", "--joblog", dir / "out/已转码/../已转码/b.mp4", "--out", out, in},
         "(it is a planned output of this batch)"},
        {{"watermark", "--logo", dir / "logo.png", "--joblog", dir / "logo.png", "--out", out, in},
         "(it is a file this batch reads)"},
        {{"convert", "--joblog", dir / "state/Vantaro/batches/old.jsonl", "--out", out, in},
         "(it is in the folder of the batch journals)"},
        {{"convert", "--progress=jsonl=" + dir / "state/Vantaro/batches/new.jsonl", "--out", out,
          in},
         "(it is in the folder of the batch journals)"},
        {{"convert", "--joblog", dir / "in", "--out", out, in}, "(it is a folder)"},
        {{"convert", "--joblog", dir / "log", "--progress=jsonl=" + dir / "log", "--out", out, in},
         "(it is also the progress file)"},
    };
    for (const auto& c : cases) {
        const auto run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("vantaro-cli: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.reason << "\n" << run.output;
        for (const auto& [name, text] : Originals()) {
            EXPECT_EQ(test::ReadAll(dir / name), text) << name << "\n" << run.output;
        }
        EXPECT_FALSE(fs::exists(dir / "out/已转码/b.mp4")) << run.output;
        EXPECT_FALSE(fs::exists(dir / "log")) << run.output;
        EXPECT_FALSE(fs::exists(dir / "state/Vantaro/batches/new.jsonl")) << run.output;
    }
}

TEST_F(CliFollowFile, AFifoTheNullDeviceAndStandardOutputStillTakeTheLogs) {
    const std::string fifo = dir / "progress.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader opens the FIFO as the program opens it for writing, and reads to its end.
    auto events = std::async(std::launch::async, [&fifo] { return test::ReadAll(fifo); });
    const auto run = Cli({"convert", "--joblog", "/dev/stdout", "--progress=jsonl=" + fifo, "--out",
                          dir / "out", dir / "in/b.mp4"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("row\tinput\toutputs\tstatus"), std::string::npos) << run.output;
    if (run.exitCode != 0) std::ofstream(fifo).flush();  // lets a waiting reader go
    EXPECT_NE(events.get().find("\"event\":\"batch_ended\""), std::string::npos);
    EXPECT_EQ(test::ReadAll(dir / "out/已转码/b.mp4").empty(), false);

    const auto quiet =
        Cli({"convert", "--joblog", "/dev/null", "--out", dir / "out", dir / "in/b.mp4"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
}

}  // namespace vantaro
