#include "recorder/phrase_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_support.h"

namespace vantaro::recorder {

TEST(PhraseWatch, FindsThePhraseWhereverTheReadsSplitIt) {
    const std::string output = "Stream mapping: ...\nPress [q] to stop, [?] for help\n";
    const std::string phrase = "Press [q]";
    for (std::size_t first = 0; first <= output.size(); ++first) {
        for (std::size_t second = first; second <= output.size(); second += 3) {
            PhraseWatch watch(phrase);
            bool seen = watch.Feed(output.substr(0, first));
            seen = watch.Feed(output.substr(first, second - first)) || seen;
            seen = watch.Feed(output.substr(second)) || seen;
            EXPECT_TRUE(seen) << "reads end at " << first << " and " << second;
            EXPECT_TRUE(watch.Seen());
        }
    }
    PhraseWatch watch(phrase);
    for (const char* read : {"Press [", "x] to stop ", "Press ", "[Q]", "Pres", "s  [q]"}) {
        EXPECT_FALSE(watch.Feed(read)) << read;
    }
    EXPECT_FALSE(watch.Feed("Pr"));
    EXPECT_TRUE(watch.Feed("ess [q] to stop"));
    EXPECT_TRUE(watch.Feed("more output"));  // once seen, it stays seen
}

// The command line's recording sends "q" once the tool has said it reads its keys, even when
// the shell's output splits that phrase over two reads. The tool here prints the phrase in two
// writes and gives up (no file, exit 1) unless "q" comes well before the long wait the command
// allows a tool that never says it.
TEST(RecordCommand, StopsOnTimeWhenTheStartPhraseComesInTwoReads) {
    test::TempDir dir;
    const std::string tool = dir / "split-tool";
    std::ofstream(tool) << "#!/bin/bash\n"
                           "for out; do :; done\n"
                           "printf 'Stream mapping:\\nPress [' >&2\n"
                           "sleep 0.5\n"
                           "printf 'q] to stop, [?] for help\\n' >&2\n"
                           "read -r -t 20 key && [[ $key == q* ]] || exit 1\n"
                           "printf recorded > \"$out\"\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    auto run = test::RunProgram({"/usr/bin/env", "DISPLAY=:0", "VANTARO_FFMPEG=" + tool,
                                 test::Cli(), "record", "--seconds", "1", "--no-sound", "--save",
                                 dir / "out", "--format", "mkv"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream file(dir / "out/录像_.mkv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "recorded") << run.output;
}

}  // namespace vantaro::recorder
