#include "core/output_chunker.h"

namespace vantaro::core {

void OutputChunker::Feed(std::string_view bytes) {
    pending_.append(bytes);
    std::size_t start = 0;
    for (;;) {
        auto end = pending_.find_first_of("\r\n", start);
        std::size_t lineLength =
            end == std::string::npos ? pending_.size() - start : end - start + 1;
        if (end == std::string::npos && lineLength <= kChunkLimit) break;
        // An over-long line goes on in pieces of the limit; its end follows in a later piece.
        std::size_t take = std::min(lineLength, kChunkLimit);
        handler_(std::string_view(pending_).substr(start, take));
        start += take;
    }
    pending_.erase(0, start);
}

void OutputChunker::Finish() {
    if (!pending_.empty()) handler_(pending_);
    pending_.clear();
}

}  // namespace vantaro::core
