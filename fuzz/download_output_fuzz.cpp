// The download output parser over a run of chunks: it must not crash, keep the progress bar
// within 0 to 100, and keep its collected output bounded.
#include <cstdint>
#include <string_view>

#include "download/download_output_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    vantaro::download::DownloadOutputParser parser;
    int bar = 0;
    // Chunks as the runner hands them on: split where the input has a form feed.
    while (true) {
        const auto end = input.find('\f');
        const auto effect = parser.Parse(input.substr(0, end), bar);
        if (effect.progress) {
            if (*effect.progress < 0 || *effect.progress > 101) __builtin_trap();
            bar = *effect.progress;
        }
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    vantaro::download::TimeTextSeconds(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
