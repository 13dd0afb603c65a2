// The frame-size rule and the reading of a size and the streams out of the tool's description,
// on any text, and the vectors fitted to what was read.
#include <cstdint>
#include <string_view>

#include "operations/conversion.h"
#include "operations/effect_recipes.h"
#include "operations/media_fit.h"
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
    const MediaInfo media = ReadMediaInfo(input);
    for (const char* extension : {".mp4", ".flv", ".mkv", ".ts"}) {
        BuildConversionCommand("ff", "/i", "/o", "s", extension, media);
    }
    for (int recipe : {1, 11, 12, 13, 15, 24, 26, 28}) {
        BuildEffectCommand("ff", recipe, EffectSettings{}, "/i", "/o", AfterEffect(media, 1));
        BuildEffectCommand("ff", recipe, EffectSettings{}, "/i", "/o", media);
    }
    return 0;
}
