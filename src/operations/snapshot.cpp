/*
 * Takes one picture from the last worked row's video, at a given time, into a fixed working file.
 * RunSnapshot removes the old file, runs the command from BuildSnapshotCommand against a staged
 * temporary path, and feeds the tool's output to that row's parsing and to the console. It commits
 * the picture only when SnapshotSucceeded holds. SnapshotOutputRefusal checks a chosen output path
 * on its own.
 */
#include "operations/snapshot.h"

#include <cctype>
#include <filesystem>
#include <span>

#include "core/drop_import.h"
#include "core/output_plan.h"
#include "core/paths.h"
#include "core/processing_context.h"
#include "core/processing_output_parser.h"
#include "core/staged_output.h"
#include "core/working_folder.h"
#include "platform/file_path.h"

namespace vantaro::operations {

std::string SnapshotFilePath() {
    return core::WorkingFilePath(kSnapshotFileName);
}

std::string SnapshotOutputRefusal(const std::string& video, const std::string& output) {
    // File identities are compared, so the same file reached through another path spelling is
    // still caught.
    const auto outputFile = core::LookUpFileId(output);
    if (outputFile && outputFile == core::LookUpFileId(video)) {
        return "截图输出文件就是输入的视频：" + output;
    }
    std::string extension = platform::PathText(platform::FilePath(output).extension());
    // The extension is lower-cased before it is compared against both lists of video extensions.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& kinds : {std::span<const std::string_view>(core::kVideoExtensions),
                              std::span<const std::string_view>(core::kOtherVideoExtensions)}) {
        for (std::string_view known : kinds) {
            if (extension == known) return "截图输出文件的扩展名是视频而不是图片：" + output;
        }
    }
    // An empty text means the output is accepted.
    return {};
}

std::vector<std::string> BuildSnapshotCommand(const std::string& tool, const std::string& video,
                                              const std::string& time, const std::string& output) {
    // With -ss placed after -i, the seek happens on the decoded input, and "-vframes 1" keeps a
    // single picture.
    return {tool,     "-y",  "-i", core::ToolPathArgument(video), "-vframes", "1", "-f",
            "image2", "-ss", time, core::ToolPathArgument(output)};
}

// All of these must hold: the run started, was neither stopped nor stalled, exited with 0, and
// left a non-empty file.
bool SnapshotSucceeded(const core::RunResult& result, const std::string& written) {
    return result.started && !result.terminated && !result.stalled && result.exitCode == 0 &&
           core::RegularFileSize(written) > 0;
}

SnapshotRun RunSnapshot(core::ProcessingContext& context, core::ToolRunner& runner,
                        const std::string& tool, const std::string& time,
                        const std::function<bool()>& cancelled) {
    SnapshotRun run;
    run.file = SnapshotFilePath();
    std::error_code error;
    // Removing the file first means a failed run leaves no earlier picture behind.
    std::filesystem::remove(platform::FilePath(run.file), error);

    // The snapshot is no batch step: its output is shown and parsed against the last worked row,
    // but a failure leaves the row's status alone; the missing picture is what tells the user.
    const int row = context.lastWorkedRow;
    const std::string video = context.list.Cell(row, core::kVideoPath);
    // Written under a hidden name and put in place only whole.
    core::StagedOutput staged(run.file);
    run.result = runner.Run(
        BuildSnapshotCommand(tool, video, time, staged.TemporaryPath()),
        [&](std::string_view chunk) { core::ApplyChunk(context, row, chunk); }, cancelled,
        [&](std::string_view read) {
            if (context.console) context.console(read);
        });
    // When the tool never started, its error text is shown on the console.
    if (!run.result.started && context.console) context.console(run.result.error);
    if (SnapshotSucceeded(run.result, staged.TemporaryPath())) staged.Commit();
    return run;
}

}  // namespace vantaro::operations
