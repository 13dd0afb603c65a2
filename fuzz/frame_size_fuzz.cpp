// The frame-size rule and the reading of a size out of the tool's description, on any text.
#include <cstdint>
#include <string_view>

#include "operations/media_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantaro::operations;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    FrameSize size1;
    ApplyFrameSizeRule(input, size1);
    const FrameSize size2 = FrameSizeFromOutput(input);
    OverlayPositionText(size2, "75", "5", "10", "10");
    const std::string_view x = input.substr(0, 8);
    const std::string_view y = input.size() > 8 ? input.substr(8, 8) : std::string_view();
    OverlayPositionText(size1, x, y, "0", "-3");
    return 0;
}
