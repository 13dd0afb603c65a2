#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vantaro::core {

// Cuts a tool's output stream into the chunks that the parsers read: one line each, up to and
// including its "\n" or "\r", and a line longer than the chunk limit in pieces of that limit.
// The tool writes a line in several pieces at times, and a phrase must never be cut in two.
class OutputChunker {
  public:
    static constexpr std::size_t kChunkLimit = 1023;
    using ChunkHandler = std::function<void(std::string_view)>;

    explicit OutputChunker(ChunkHandler handler) : handler_(std::move(handler)) {}
    // Hands on every complete line of the bytes seen so far.
    void Feed(std::string_view bytes);
    // Hands on what is left once the tool has ended.
    void Finish();

  private:
    ChunkHandler handler_;
    std::string pending_;
};

}  // namespace vantaro::core
