#include "operations/batch_outputs.h"

#include <filesystem>

#include "core/drop_import.h"
#include "core/paths.h"
#include "core/processing_context.h"
#include "core/staged_output.h"
#include "core/text_rules.h"
#include "operations/clip.h"
#include "operations/conversion.h"
#include "operations/effect_chain.h"
#include "operations/picture_in_picture.h"
#include "operations/picture_watermark.h"
#include "operations/subtitle_burn_in.h"
#include "operations/watermark_removal.h"
#include "platform/file_path.h"
#include "platform/file_system.h"

namespace vantaro::operations {

namespace {

std::vector<std::string> NonEmpty(std::vector<std::string> paths) {
    std::erase_if(paths, [](const std::string& p) { return p.empty(); });
    return paths;
}

std::string Mebibytes(unsigned long long bytes) {
    return core::TwoDecimalsText(static_cast<double>(bytes) / 1048576.0) + " MB";
}

}  // namespace

BatchOutputs ConversionOutputs(const std::string& extension) {
    return {kConversionFolder, extension, {}, true};
}
BatchOutputs EffectsOutputs() {
    return {kEffectsFolder, "_ok.mp4", {}, false};
}
BatchOutputs WatermarkOutputs(const std::string& logo) {
    return {kWatermarkFolder, "_logo.mp4", NonEmpty({logo}), false};
}
BatchOutputs RemovalOutputs() {
    return {kRemovalFolder, "_.mp4", {}, false};
}
BatchOutputs SubtitleOutputs(const std::string& subtitle, const std::string& subtitleCopy) {
    return {kSubtitleFolder, "_.mp4", NonEmpty({subtitle, subtitleCopy}), false};
}
BatchOutputs ClipOutputs() {
    return {kClipFolder, "_.mp4", {}, false};
}
BatchOutputs PictureInPictureOutputs(const std::string& inset) {
    return {kPictureInPictureFolder, "_.mp4", NonEmpty({inset}), false};
}

std::string NamedOutputPath(const std::string& root, const BatchOutputs& outputs,
                            const std::string& stem) {
    return core::JoinPath(core::JoinPath(root, outputs.folder), stem + outputs.suffix);
}

std::optional<core::Notice> CheckOutputFolder(const std::string& folder) {
    std::error_code error;
    const auto path = platform::FilePath(folder);
    std::filesystem::create_directory(path, error);
    if (error || !std::filesystem::is_directory(path, error)) {
        return core::Notice{"无法创建输出文件夹：" + folder +
                                (error ? "（" + error.message() + "）" : std::string()),
                            core::NoticeIcon::Error};
    }
    // A real write, not a look at the permission bits: they say nothing of a read-only mount,
    // and nothing at all to the superuser.
    const std::string probe = core::TemporaryOutputPath(core::JoinPath(folder, "写入测试"));
    const std::string refusal = platform::CreateNewFile(probe);
    if (!refusal.empty()) {
        return core::Notice{"输出文件夹无法写入：" + folder + "（" + refusal + "）",
                            core::NoticeIcon::Error};
    }
    std::filesystem::remove(platform::FilePath(probe), error);
    return std::nullopt;
}

std::optional<std::string> FreeSpaceWarning(const std::string& folder,
                                            unsigned long long bytesNeeded) {
    std::error_code error;
    const auto space = std::filesystem::space(platform::FilePath(folder), error);
    if (error) return std::nullopt;
    const unsigned long long free = space.available;
    if (free >= bytesNeeded) return std::nullopt;
    return "输出文件夹所在磁盘只剩 " + Mebibytes(free) + "，少于输入的总大小 " +
           Mebibytes(bytesNeeded) + "，部分文件可能因磁盘空间不足而失败：" + folder;
}

BatchPreparation PrepareBatchOutputs(core::ProcessingContext& context, const std::string& root,
                                     const BatchOutputs& outputs) {
    BatchPreparation preparation;
    context.outputs.Clear();
    const std::string folder = core::JoinPath(root, outputs.folder);
    if ((preparation.refusal = CheckOutputFolder(folder))) return preparation;
    // Hidden files of a run that was killed here would stay for ever: they go before planning.
    core::RemoveAbandonedTemporaryFiles(folder);

    // Cell by cell rather than a copy of the rows: a list of 100,000 rows is not held twice. The
    // batch's rows: every row, or those pinned for it (a retry of some).
    const int rowCount = context.list.BatchRowCount();
    std::vector<core::PlanRow> planRows;
    planRows.reserve(static_cast<std::size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        std::string source = context.list.BatchCell(r, core::kVideoPath);
        planRows.push_back(
            {std::move(source),
             {NamedOutputPath(root, outputs,
                              core::FileStem(context.list.BatchCell(r, core::kFileName)))}});
    }
    // What the rows left out of the batch committed is theirs: no row of this one takes it.
    std::vector<std::string> kept = outputs.otherInputs;
    if (context.list.PinnedBatch() != 0) {
        std::vector<bool> inBatch(static_cast<std::size_t>(context.list.RowCount()), false);
        for (int r = 0; r < rowCount; ++r) {
            const int index = context.list.ListIndexOfBatchRow(r);
            if (index >= 0 && index < static_cast<int>(inBatch.size())) inBatch[index] = true;
        }
        for (std::size_t index = 0; index < inBatch.size(); ++index) {
            if (inBatch[index]) continue;
            for (auto& path : context.list.Outputs(static_cast<int>(index))) {
                kept.push_back(std::move(path));
            }
        }
    }
    auto plan = core::PlanOutputs(std::move(planRows), kept);
    // The sources' sizes as the planner saw them: no second look at every input.
    unsigned long long inputBytes = 0;
    for (const auto& row : plan) {
        inputBytes += static_cast<unsigned long long>(std::max(0LL, row.sourceSize.value_or(0)));
    }
    for (std::size_t r = 0; r < plan.size(); ++r) {
        for (const auto& note : plan[r].notes) {
            core::Say(context,
                      "[" + context.list.BatchCell(static_cast<int>(r), core::kId) + "] " + note);
        }
    }
    context.outputs.Set(std::move(plan));
    if (outputs.remux) {
        if (auto warning = FreeSpaceWarning(folder, inputBytes)) {
            core::Say(context, *warning);
            preparation.warnings.push_back(*warning);
        }
    }
    return preparation;
}

std::string RowOutputPath(core::ProcessingContext& context, const RowInput& row,
                          const BatchOutputs& outputs) {
    if (auto planned = context.outputs.For(row.row, row.videoPath)) return *planned;
    return NamedOutputPath(row.outputRoot, outputs, row.stem);
}

}  // namespace vantaro::operations
