/*
 * Holds the steps that the operations' row workers repeat: reading a row's input when it starts,
 * building output arguments and folders, and probing a row's file with the stops and refusals that
 * end the row. It also reports warnings and escapes typed filter values.
 */
#include "operations/operation_support.h"

#include <filesystem>

#include "core/drop_import.h"
#include "core/paths.h"
#include "operations/conversion.h"
#include "operations/media_fit.h"
#include "operations/media_probe.h"
#include "platform/file_path.h"

namespace vantaro::operations {

namespace {

std::string Escape(std::string_view text, std::string_view special) {
    std::string escaped;
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

RowInput TakeUpRowInput(core::ProcessingContext& context, int rowNumber) {
    RowInput input;
    // Row numbers count from 1 and the list's rows from 0, so row number 3 reads row 2.
    input.row = rowNumber - 1;
    core::TakeUpRow(context, input.row);
    auto task = context.list.BatchRowAt(input.row);
    input.videoPath = task.cells[core::kVideoPath];
    input.stem = core::FileStem(task.cells[core::kFileName]);
    input.outputRoot = context.controls.Text(kOutputRootControl);
    return input;
}

std::string OutputArgument(const std::string& outputRoot, std::string_view folder,
                           const std::string& stem, std::string_view suffix) {
    return core::ToolPathArgument(
        core::JoinPath(core::JoinPath(outputRoot, folder), stem + std::string(suffix)));
}

void CreateOutputFolder(const std::string& outputRoot, std::string_view folder) {
    // The error_code overload keeps a failure from throwing, and an existing folder is not an
    // error. Only the last level of the path is created.
    std::error_code error;
    std::filesystem::create_directory(platform::FilePath(core::JoinPath(outputRoot, folder)),
                                      error);
}

std::optional<MediaInfo> ProbeRowMedia(core::ProcessingContext& context, const std::string& tool,
                                       int row, const std::string& path, bool needsVideo) {
    auto media = ProbeMedia(context.runner, tool, path, core::ClosingCheck(context), row);
    // The stop is checked before the refusal, so a stopped probe never fails the row for lacking
    // video.
    if (!media) {
        core::EndStoppedRow(context, row);
        return std::nullopt;
    }
    if (needsVideo && RefusedWithoutVideo(context, row, *media)) return std::nullopt;
    return media;
}

bool RefusedWithoutVideo(core::ProcessingContext& context, int row, const MediaInfo& media) {
    // An unread description is let through, so the tool itself reports why the file cannot be
    // opened.
    if (!media.read || media.HasVideo()) return false;
    core::EndRow(context, row, core::status::kFailed, kNoVideoReason);
    core::ShowRow(context, row);
    return true;
}

void WarnRow(core::ProcessingContext& context, int row, const std::vector<std::string>& warnings) {
    for (const auto& warning : warnings) core::WarnRow(context, row, warning);
}

// Example: "a:b" becomes "a\:b" after the first pass, and the second pass escapes that backslash
// again, giving "a\\:b".
std::string FilterValue(std::string_view text) {
    // First the filter's own option syntax, then the graph syntax around it.
    return Escape(Escape(text, "\\':="), "\\',;[]");
}

}  // namespace vantaro::operations

namespace vantaro::operations {

std::optional<core::Notice> RequirePath(const std::string& path, const char* message) {
    if (!path.empty()) return std::nullopt;
    return core::Notice{message, core::NoticeIcon::Information};
}

}  // namespace vantaro::operations
