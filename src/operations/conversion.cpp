#include "operations/conversion.h"

#include <filesystem>

#include "core/drop_import.h"
#include "core/processing_context.h"
#include "operations/batch_outputs.h"
#include "platform/file_path.h"

namespace vantaro::operations {

using core::Notice;
using core::NoticeIcon;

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
                                                const std::string& extension) {
    std::string output =
        core::JoinPath(core::JoinPath(outputRoot, kConversionFolder), stem + extension);
    return {tool,
            "-threads",
            "10",
            "-y",
            "-i",
            core::ToolPathArgument(input),
            "-c:v",
            "copy",
            "-c:a",
            "copy",
            core::ToolPathArgument(output)};
}

core::BatchRunner::Worker ConversionWorker(core::ProcessingContext& context, std::string tool,
                                           std::string extension) {
    return [&context, tool = std::move(tool), extension = std::move(extension)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        core::RunRowStepTo(
            context,
            BuildConversionCommand(tool, row.videoPath, row.outputRoot, row.stem, extension),
            row.row, RowOutputPath(context, row, ConversionOutputs(extension)));
    };
}

}  // namespace vantaro::operations
