#include "commands.h"

#include <iostream>

#include "cli_arguments.h"
#include "platform/run_directory.h"
#include "row_report.h"

namespace vantaro::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"convert", "convert [--format mp4|flv|mkv|ts] [--out ROOT] [--json] PATH", RunConvert},
        {"snapshot", "snapshot [--time HH:MM:SS] VIDEO OUT.jpg", RunSnapshotCommand},
    };
    return commands;
}

CliContext::CliContext() : processing(sound, balloons) {
    processing.runDirectory = platform::RunDirectory();
    ReportProgressOnStderr(processing.list);
}

int Refuse(const std::string& message) {
    std::cerr << message << "\n";
    return kExitUsage;
}

int Refuse(const core::Notice& notice) {
    return Refuse(notice.text);
}

int RunBatchAndReport(CliContext& context, core::BatchRunner::Worker worker, bool json) {
    auto& processing = context.processing;
    processing.batch.Start(std::move(worker), 1, processing.list.RowCount());
    processing.batch.WaitUntilIdle();
    auto rows = processing.list.Rows();
    if (json) {
        WriteRowsJson(std::cout, rows);
    } else {
        WriteRowsTable(std::cout, rows);
    }
    return ExitCodeForRows(rows);
}

}  // namespace vantaro::cli
