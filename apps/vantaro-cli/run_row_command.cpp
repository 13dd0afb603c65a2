#include <atomic>
#include <iostream>

#include "cli_arguments.h"
#include "cluster/batch_manifest.h"
#include "cluster/job_folder.h"
#include "cluster/row_steps.h"
#include "commands.h"
#include "platform/host_name.h"
#include "platform/tool_location.h"
#include "signal_stop.h"

namespace vantaro::cli {

int RunRunRow(const std::vector<std::string>& args) {
    CliArguments options(args, {}, {});
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() != 2)
        return Refuse("usage: vantaro-cli run-row MANIFEST INDEX");
    const std::string& manifestPath = options.Positional()[0];
    const std::string& indexText = options.Positional()[1];
    std::string error;
    auto manifest = cluster::ReadManifest(manifestPath, &error);
    if (!manifest) return Refuse("cannot read the manifest " + manifestPath + ": " + error);
    char* end = nullptr;
    long index = std::strtol(indexText.c_str(), &end, 10);
    if (indexText.empty() || *end != '\0' || index < 0 ||
        index >= static_cast<long>(manifest->rows.size())) {
        return Refuse("row index out of range: " + indexText);
    }
    const auto& row = manifest->rows[static_cast<std::size_t>(index)];
    const std::string folder = cluster::JobFolderOf(manifestPath);

    CliContext context;
    // Slurm ends a task (scancel, its time limit) with SIGTERM and kills it only later: in
    // between the row stops its tool, removes its temporary file and records "已停止".
    std::atomic<bool> stopped{false};
    SignalStopScope signalStop([&stopped, &context] {
        stopped = true;
        context.processing.runner.Terminate();
    });
    context.processing.list.ReplaceAll({row.task});
    cluster::RowResult result;
    result.index = static_cast<int>(index);
    result.node = platform::HostName();
    auto record = [&] {
        result.task = context.processing.list.Row(0);
        if (!cluster::WriteRowResult(folder, result, &error)) std::cerr << error << "\n";
    };
    std::cerr << "row " << index << " on " << result.node << ": "
              << row.task.cells[core::kVideoPath] << "\n";
    auto tool = platform::LocateNodeTool();
    if (!tool.Found()) {
        context.processing.list.SetCell(0, core::kStatus, std::string(core::status::kFailed));
        result.reason = platform::MissingToolMessage(tool);
        std::cerr << result.reason << "\n";
    } else {
        std::cerr << "ffmpeg: " << tool.path << "\n";
        context.processing.list.SetCell(0, core::kStatus, std::string(core::status::kReady));
        record();
        result.reason = cluster::RunPlannedSteps(context.processing, row.steps, tool.path, stopped);
    }
    result.ended = true;
    record();
    if (!result.reason.empty()) std::cerr << "row " << index << ": " << result.reason << "\n";
    return context.processing.list.Cell(0, core::kStatus) == core::status::kDone ? kExitAllDone
                                                                                 : kExitSomeFailed;
}

}  // namespace vantaro::cli
