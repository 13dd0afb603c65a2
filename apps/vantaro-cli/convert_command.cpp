/*
 * Runs the convert subcommand, which passes each listed video through a conversion worker into one
 * of four container formats under an output root. Options are checked before any context is built;
 * then the inputs are imported, the root and the format index are stored as controls, the tool is
 * located, and the rows go either to the dry-run listing or to RunBatchAndReport.
 */
#include <algorithm>
#include <iostream>

#include "cli_arguments.h"
#include "cluster_submit.h"
#include "commands.h"
#include "core/paths.h"
#include "input_paths.h"
#include "operations/batch_outputs.h"
#include "operations/conversion.h"
#include "platform/file_path.h"
#include "platform/tool_location.h"

namespace vantaro::cli {

// Lowercases its copy first, so "MKV" and "mkv" both give 2; the index follows kFormats and is
// what the format control stores.
int ConversionFormatIndex(std::string format) {
    std::transform(format.begin(), format.end(), format.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* kFormats[] = {"mp4", "flv", "mkv", "ts"};
    for (int i = 0; i < 4; ++i) {
        if (format == kFormats[i]) return i;
    }
    return -1;
}

int RunConvert(const std::vector<std::string>& args) {
    CliArguments options(args, "convert");
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().empty()) return Refuse("缺少 PATH");
    // Only validates --jobs here; the row count the batch uses comes from ReportOptionsFrom
    // through RowsAtOnceFor.
    const auto jobs = JobsOption(options);
    if (!jobs) return Refuse(kJobsRefusal);
    std::string reportRefusal;
    const auto report = ReportOptionsFrom(options, &reportRefusal, core::RowWork::kRemux);
    if (!report) return Refuse(reportRefusal);
    const bool dryRun = options.Has("dry-run");
    const int formatIndex = ConversionFormatIndex(options.ValueOr("format", "mp4"));
    if (formatIndex < 0) {
        return Refuse("--format 只能是 mp4、flv、mkv 或 ts：" + options.ValueOr("format", ""));
    }

    CliContext context;
    context.ReportRowsOnSignal(options.Has("json"));
    auto& processing = context.processing;
    if (auto refused = ApplyStallTimeout(options, processing)) return *refused;
    const std::string root = core::AbsolutePath(options.ValueOr("out", "."));

    if (auto refusal = ImportInputPaths(processing.list, options.Positional(),
                                        options.Has("all-video-types"))) {
        return Refuse(*refusal);
    }
    // A dry run creates nothing, so the output root is made, and the start is checked, only for a
    // real run.
    if (!dryRun) {
        if (auto refusal = CreateOutputRoot(root)) return Refuse(*refusal);
    }
    processing.controls.Set(operations::kOutputRootControl, root);
    processing.controls.Set(operations::kFormatControl, std::to_string(formatIndex));

    if (!dryRun) {
        if (auto refusal = operations::CheckConversionStart(processing, root, formatIndex)) {
            return Refuse(*refusal);
        }
    }
    platform::ToolLocation tool;
    // A batch for the cluster is run by the nodes' tool.
    if (!SubmissionNeedsNoLocalTool() || dryRun) {
        tool = platform::LocateTool(processing.runDirectory, platform::ToolUse::Conversion);
        if (!tool.Found()) return Refuse(platform::MissingToolMessage(tool));
        std::cerr << "ffmpeg: " << tool.path << "\n";
    }

    // formatIndex was checked above to lie in 0 to 3, so an extension is expected for each of
    // those values.
    const std::string extension = *operations::OutputExtension(formatIndex);
    if (dryRun) {
        return PrintDryRun(context, "convert", root, operations::ConversionOutputs(extension),
                           tool.path, options.Has("json"));
    }
    auto preparation =
        operations::PrepareBatchOutputs(processing, root, operations::ConversionOutputs(extension));
    if (preparation.refusal) return Refuse(*preparation.refusal);
    return RunBatchAndReport(
        context, operations::ConversionWorker(processing, tool.path, extension), *report);
}

}  // namespace vantaro::cli
