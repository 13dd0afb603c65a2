#include "operations/tool_capabilities.h"

#include <functional>
#include <map>
#include <mutex>

#include "core/tool_runner.h"

namespace vantaro::operations {

namespace {

// One answer per question and tool path, for the life of the program. The question runs under
// the lock so that rows starting together ask the tool only once. A question that was stopped
// has no answer and is asked again next time.
std::optional<bool> Remembered(const std::string& question, const std::string& tool,
                               const std::function<std::optional<bool>()>& ask) {
    static std::mutex mutex;
    static std::map<std::string, bool> answers;
    std::lock_guard lock(mutex);
    auto key = question + '\n' + tool;
    auto found = answers.find(key);
    if (found != answers.end()) return found->second;
    auto answer = ask();
    if (answer) answers[key] = *answer;
    return answer;
}

}  // namespace

std::optional<H264Encoder> HardwareH264Encoder(const std::string& tool, core::ToolRunner& runner,
                                               const std::function<bool()>& cancelled) {
    auto opens = Remembered("h264_nvenc", tool, [&]() -> std::optional<bool> {
        auto result = runner.Run({tool, "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "color=size=256x256:rate=25:duration=0.04", "-frames:v", "1",
                                  "-c:v", "h264_nvenc", "-f", "null", "-"},
                                 {}, cancelled);
        if (result.terminated) return std::nullopt;
        return result.started && result.exitCode == 0;
    });
    if (!opens) return std::nullopt;
    return *opens ? H264Encoder{"h264_nvenc", false} : H264Encoder{"libx264", true};
}

std::string FallbackNote(const H264Encoder& encoder) {
    if (!encoder.fellBack) return {};
    return "NVIDIA显卡编码器 h264_nvenc 无法使用，已改用软件编码器 libx264。\n";
}

std::optional<bool> DelogoTakesBand(const std::string& tool, core::ToolRunner& runner,
                                    const std::function<bool()>& cancelled) {
    return Remembered("delogo band", tool, [&]() -> std::optional<bool> {
        std::string help;
        auto result = runner.Run(
            {tool, "-hide_banner", "-h", "filter=delogo"},
            [&help](std::string_view chunk) { help.append(chunk); }, cancelled);
        if (result.terminated) return std::nullopt;
        return help.find(" band ") != std::string::npos;
    });
}

}  // namespace vantaro::operations
