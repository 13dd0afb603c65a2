#include "operations/conversion.h"

#include <cctype>
#include <filesystem>

#include "core/drop_import.h"
#include "core/processing_context.h"
#include "operations/batch_outputs.h"
#include "operations/media_fit.h"
#include "operations/media_probe.h"
#include "operations/operation_support.h"
#include "platform/file_path.h"

namespace vantaro::operations {

using core::Notice;
using core::NoticeIcon;

namespace {

// The container in words: ".ts" is "TS".
std::string ContainerName(const std::string& extension) {
    std::string name = extension.substr(extension.empty() ? 0 : 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

bool VideoCarried(core::ProcessingContext& context, const std::string& tool, int row,
                  const MediaInfo& media, const std::string& output, const std::string& extension,
                  std::string& reason) {
    const VideoStream* video = media.MainVideo();
    if (!video) return true;
    // A container that does not know a codec may still take it, as a stream of private data, or
    // a picture whose size it never learns: the tool only warns, and no player shows it.
    auto written = ProbeMedia(context.runner, tool, output, core::ClosingCheck(context), row);
    if (!written) return true;  // stopped: the step's own end says so
    for (const auto& stream : written->video) {
        if (!stream.attachedPicture && stream.width > 0 && stream.height > 0) return true;
    }
    reason = std::string(kUncarriedVideoLead) + video->codec + " → " + ContainerName(extension);
    return false;
}

bool NeedsCarriageCheck(const MediaInfo& media, const std::string& extension) {
    const VideoStream* video = media.MainVideo();
    if (!video || extension != ".ts") return false;
    for (const char* carried : {"h264", "hevc", "mpeg1video", "mpeg2video"}) {
        if (video->codec == carried) return false;
    }
    return true;
}

std::optional<std::string> OutputExtension(int formatIndex) {
    static constexpr const char* kExtensions[] = {".mp4", ".flv", ".mkv", ".ts"};
    if (formatIndex < 0 || formatIndex > 3) return std::nullopt;
    return kExtensions[formatIndex];
}

std::optional<Notice> CheckConversionStart(core::ProcessingContext& context,
                                           const std::string& outputRoot, int formatIndex) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Under a missing root this fails quietly; the root check below reports it.
    if (!outputRoot.empty() && fs::is_directory(platform::FilePath(outputRoot), error)) {
        fs::create_directory(platform::FilePath(core::JoinPath(outputRoot, kConversionFolder)),
                             error);
    }
    if (context.list.Cell(0, core::kVideoPath).empty()) {
        return Notice{"请先把视频文件或文件夹拖放到列表中！", NoticeIcon::Information};
    }
    for (int column : {core::kDuration, core::kProgress, core::kSpeed}) {
        context.list.ClearBatchColumn(column);
    }
    if (outputRoot.empty() || !fs::is_directory(platform::FilePath(outputRoot), error)) {
        return Notice{"当前下载路径不存在！", NoticeIcon::Error};
    }
    if (!OutputExtension(formatIndex)) return Notice{"请选择输出格式！", NoticeIcon::Warning};
    return std::nullopt;
}

std::vector<std::string> BuildConversionCommand(const std::string& tool, const std::string& input,
                                                const std::string& outputRoot,
                                                const std::string& stem,
                                                const std::string& extension,
                                                const MediaInfo& media) {
    std::string output =
        core::JoinPath(core::JoinPath(outputRoot, kConversionFolder), stem + extension);
    const ConversionStreams streams = ConversionStreamsFor(media, extension);
    std::vector<std::string> argv = {tool, "-threads", "10",
                                     "-y", "-i",       core::ToolPathArgument(input)};
    argv.insert(argv.end(), streams.arguments.begin(), streams.arguments.end());
    argv.insert(argv.end(), {"-c:v", "copy", "-c:a", "copy"});
    argv.insert(argv.end(), streams.after.begin(), streams.after.end());
    argv.push_back(core::ToolPathArgument(output));
    return argv;
}

core::BatchRunner::Worker ConversionWorker(core::ProcessingContext& context, std::string tool,
                                           std::string extension) {
    return [&context, tool = std::move(tool), extension = std::move(extension)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        // A file of sound alone converts as well: nothing of it is lost.
        auto media = ProbeRowMedia(context, tool, row.row, row.videoPath, false);
        if (!media) return;
        const ConversionStreams streams = ConversionStreamsFor(*media, extension);
        std::vector<std::string> warnings;
        if (!streams.dropped.empty()) {
            std::string names;
            for (const auto& name : streams.dropped) names += (names.empty() ? "" : "；") + name;
            warnings.push_back(kDroppedStreamsLead + names);
        }
        const VideoStream* video = media->MainVideo();
        if (video && video->rotation != 0 && !KeepsRotation(extension)) {
            warnings.push_back(kRotationLostWarning);
        }
        core::StepOptions options;
        // A third tool start per row only where the result can lack its video unsaid.
        if (NeedsCarriageCheck(*media, extension)) {
            options.inspect = [&](const std::string& output, std::string& reason) {
                return VideoCarried(context, tool, row.row, *media, output, extension, reason);
            };
        }
        auto outcome = core::RunRowStepTo(
            context,
            BuildConversionCommand(tool, row.videoPath, row.outputRoot, row.stem, extension,
                                   *media),
            row.row, RowOutputPath(context, row, ConversionOutputs(extension)), std::move(options));
        if (outcome.verdict.succeeded) WarnRow(context, row.row, warnings);
    };
}

}  // namespace vantaro::operations
