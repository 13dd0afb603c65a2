#include "operations/tool_capabilities.h"

#include <functional>
#include <map>
#include <mutex>

#include "core/tool_runner.h"

namespace vantaro::operations {

namespace {

// One answer per question and tool path, for the life of the program. The question runs under
// the lock so that rows starting together ask the tool only once.
bool Remembered(const std::string& question, const std::string& tool,
                const std::function<bool()>& ask) {
    static std::mutex mutex;
    static std::map<std::string, bool> answers;
    std::lock_guard lock(mutex);
    auto key = question + '\n' + tool;
    auto found = answers.find(key);
    if (found != answers.end()) return found->second;
    return answers[key] = ask();
}

}  // namespace

H264Encoder HardwareH264Encoder(const std::string& tool, int stallSeconds) {
    bool opens = Remembered("h264_nvenc", tool, [&tool, stallSeconds] {
        core::ToolRunner runner;
        runner.SetStallLimit(stallSeconds);
        auto result = runner.Run({tool, "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "color=size=256x256:rate=25:duration=0.04", "-frames:v", "1",
                                  "-c:v", "h264_nvenc", "-f", "null", "-"},
                                 {});
        return result.started && !result.stalled && result.exitCode == 0;
    });
    return opens ? H264Encoder{"h264_nvenc", false} : H264Encoder{"libx264", true};
}

std::string FallbackNote(const H264Encoder& encoder) {
    if (!encoder.fellBack) return {};
    return "NVIDIA显卡编码器 h264_nvenc 无法使用，已改用软件编码器 libx264。\n";
}

bool DelogoTakesBand(const std::string& tool, int stallSeconds) {
    return Remembered("delogo band", tool, [&tool, stallSeconds] {
        std::string help;
        core::ToolRunner runner;
        runner.SetStallLimit(stallSeconds);
        runner.Run({tool, "-hide_banner", "-h", "filter=delogo"},
                   [&help](std::string_view chunk) { help.append(chunk); });
        return help.find(" band ") != std::string::npos;
    });
}

}  // namespace vantaro::operations
