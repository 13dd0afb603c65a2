#include "journal_check.h"

#include <filesystem>
#include <optional>

#include "cli_arguments.h"
#include "commands.h"
#include "core/drop_import.h"
#include "core/journal_resume.h"
#include "journal_session.h"
#include "operations/batch_outputs.h"
#include "operations/conversion.h"
#include "platform/file_path.h"

namespace vantaro::cli {

namespace {

namespace fs = std::filesystem;

// How the subcommand names its rows' outputs, as its own entry does (the files an operation
// reads besides the video do not change a name); nothing when its options would refuse it.
std::optional<operations::BatchOutputs> NamingOf(const std::string& command,
                                                 const CliArguments& options) {
    if (command == "convert") {
        const auto extension =
            operations::OutputExtension(ConversionFormatIndex(options.ValueOr("format", "mp4")));
        if (!extension) return std::nullopt;
        return operations::ConversionOutputs(*extension);
    }
    if (command == "effects") return operations::EffectsOutputs();
    if (command == "watermark") return operations::WatermarkOutputs({});
    if (command == "delogo") return operations::RemovalOutputs();
    if (command == "subtitle") return operations::SubtitleOutputs({}, {});
    if (command == "clip") return operations::ClipOutputs();
    if (command == "pip") return operations::PictureInPictureOutputs({});
    return std::nullopt;
}

}  // namespace

std::string ResumeRefusal(const core::JournalContents& journal, const std::string& path) {
    if (!journal.hasBatch) return "不是批处理日志";
    const std::string& command = journal.batch.command;
    if (!journal_session::Journalled(command)) return "批处理日志中的命令无法继续：" + command;
    const std::string& folder = journal.batch.workingDirectory;
    std::error_code error;
    if (!fs::path(platform::FilePath(folder)).is_absolute() ||
        !fs::is_directory(platform::FilePath(folder), error)) {
        return "无法进入批处理开始时的文件夹：" + folder;
    }
    if (!journal.planned) return "批处理日志中没有计划，无法继续：" + path;
    const CliArguments options(journal.batch.arguments, command);
    if (!options.Error().empty()) return options.Error();
    const auto naming = NamingOf(command, options);
    if (!naming) return "批处理日志中的命令无法继续：" + command;
    // The output root as the resumed batch makes it absolute, from the folder it began in.
    const std::string root = platform::PathText(
        (platform::FilePath(folder) / platform::FilePath(options.ValueOr("out", ".")))
            .lexically_normal());
    std::vector<core::RowOutputs> plan;
    plan.reserve(journal.rows.size());
    for (const auto& row : journal.rows) {
        core::RowOutputs given;
        given.source = row.input;
        given.paths = {operations::NamedOutputPath(root, *naming, core::FileStem(row.name))};
        plan.push_back(std::move(given));
    }
    return core::CheckJournalAgainstPlan(journal, path, plan);
}

}  // namespace vantaro::cli
