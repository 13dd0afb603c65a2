#include "core/output_chunker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantaro::core {

namespace {
std::vector<std::string> Chunks(const std::vector<std::string>& reads) {
    std::vector<std::string> chunks;
    OutputChunker chunker([&](std::string_view c) { chunks.emplace_back(c); });
    for (const auto& r : reads) chunker.Feed(r);
    chunker.Finish();
    return chunks;
}
}  // namespace

TEST(OutputChunker, LinesEndAtNewlineOrCarriageReturnAcrossReads) {
    EXPECT_EQ(Chunks({"a\nfra", "me=1\rframe=2\r", "tail"}),
              (std::vector<std::string>{"a\n", "frame=1\r", "frame=2\r", "tail"}));
}

TEST(OutputChunker, LongLinesGoInPiecesOfTheLimit) {
    auto chunks = Chunks({std::string(3000, 'x')});
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 1023u);
    EXPECT_EQ(chunks[1].size(), 1023u);
    EXPECT_EQ(chunks[2].size(), 954u);
}

}  // namespace vantaro::core
