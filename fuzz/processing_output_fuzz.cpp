// The processing output parser on any chunk against any duration cell: it must not crash, and
// what it writes into the cells keeps to their forms.
#include <cstdint>
#include <string_view>

#include "core/processing_output_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is the row's duration cell, the rest the chunk.
    const auto split = input.find('\n');
    const std::string_view duration = split == std::string_view::npos ? "" : input.substr(0, split);
    const std::string_view chunk =
        split == std::string_view::npos ? input : input.substr(split + 1);
    const auto effect = vantaro::core::ParseChunk(chunk, duration, [] { return '5'; });
    if (effect.progress && !effect.progress->empty() && effect.progress->back() != '%')
        __builtin_trap();
    vantaro::core::PercentOfDuration(duration, chunk.substr(0, 11));
    vantaro::core::HasVersionBanner(chunk);
    return 0;
}
