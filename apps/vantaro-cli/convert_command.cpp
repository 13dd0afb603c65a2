#include <algorithm>
#include <filesystem>
#include <iostream>

#include "cli_arguments.h"
#include "commands.h"
#include "core/drop_import.h"
#include "core/paths.h"
#include "operations/conversion.h"
#include "platform/tool_location.h"

namespace vantaro::cli {

namespace {

int FormatIndex(std::string format) {
    std::transform(format.begin(), format.end(), format.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* kFormats[] = {"mp4", "flv", "mkv", "ts"};
    for (int i = 0; i < 4; ++i) {
        if (format == kFormats[i]) return i;
    }
    return -1;
}

}  // namespace

int RunConvert(const std::vector<std::string>& args) {
    CliArguments options(args, {"format", "out", "jobs"}, {"json"});
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() != 1)
        return Refuse(
            "usage: vantaro-cli convert [--format mp4|flv|mkv|ts] [--out ROOT] [--jobs N] [--json] "
            "PATH");
    const auto jobs = JobsOption(options);
    if (!jobs) return Refuse(kJobsRefusal);

    CliContext context;
    auto& processing = context.processing;
    const std::string path = core::AbsolutePath(options.Positional()[0]);
    const std::string root = core::AbsolutePath(options.ValueOr("out", "."));
    const int formatIndex = FormatIndex(options.ValueOr("format", "mp4"));

    // A drop names something that exists; a mistyped path would otherwise list (and convert)
    // every video beside it.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return Refuse("找不到路径：" + path);
    core::DropImport(processing.list, path);
    processing.controls.Set(operations::kOutputRootControl, root);
    processing.controls.Set(operations::kFormatControl, std::to_string(formatIndex));

    if (auto refusal = operations::CheckConversionStart(processing, root, formatIndex)) {
        return Refuse(*refusal);
    }
    auto tool = platform::LocateTool(processing.runDirectory, platform::ToolUse::Conversion);
    if (!tool.Found()) return Refuse(platform::MissingToolMessage(tool));
    std::cerr << "ffmpeg: " << tool.path << "\n";

    return RunBatchAndReport(context,
                             operations::ConversionWorker(
                                 processing, tool.path, *operations::OutputExtension(formatIndex)),
                             options.Has("json"), *jobs);
}

}  // namespace vantaro::cli
