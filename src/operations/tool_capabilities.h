#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vantaro::core {
class ToolRunner;
}

namespace vantaro::operations {

// The H.264 encoder a row uses where the program asks for NVIDIA's hardware encoder.
struct H264Encoder {
    std::string name;  // "h264_nvenc" or "libx264"
    bool fellBack = false;
};

// Whether h264_nvenc opens with this tool on this machine, decided once per tool path by a
// one-frame test encode and remembered; when it does not, libx264. A build may list the encoder
// and still fail to open it on a machine without an NVIDIA adapter, so the list is not enough.
// The test runs on the caller's runner, so that the stops that reach the caller's steps reach it
// too; a test ended that way (or refused by `cancelled`) answers nothing and is not remembered.
std::optional<H264Encoder> HardwareH264Encoder(const std::string& tool, core::ToolRunner& runner,
                                               const std::function<bool()>& cancelled = {});

// What the user is told when the hardware encoder cannot be used.
std::string FallbackNote(const H264Encoder& encoder);

// Whether this tool's delogo filter still takes an edge thickness (its "band" option, which
// newer builds dropped); asked once per tool path and remembered, on the caller's runner like the
// encoder test.
std::optional<bool> DelogoTakesBand(const std::string& tool, core::ToolRunner& runner,
                                    const std::function<bool()>& cancelled = {});

}  // namespace vantaro::operations
