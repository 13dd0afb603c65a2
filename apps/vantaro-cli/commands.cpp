#include "commands.h"

#include "shown_text.h"

#include <cstdlib>
#include <iostream>

#include "batch_display.h"
#include "cli_arguments.h"
#include "cluster_submit.h"
#include "core/processing_batch.h"
#include "core/test_pause.h"
#include "journal_session.h"
#include "platform/process.h"
#include "platform/run_directory.h"
#include "row_report.h"
#include "signal_stop.h"

namespace vantaro::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"convert",
         "convert [--format mp4|flv|mkv|ts] [--out ROOT] [--jobs N] [--stall-timeout S] [--json] "
         "PATH...",
         RunConvert},
        {"download", "download [--threads N] [--save DIR] [--json] TASKLIST", RunDownload},
        {"effects",
         "effects --recipe N[,N...] [recipe settings] [--out ROOT] [--jobs N] [--stall-timeout S] "
         "[--json] PATH...",
         RunEffects},
        {"watermark",
         "watermark --logo FILE [--preset 0-4] [--x-percent N --y-percent N --x-margin N "
         "--y-margin N] [--out ROOT] [--jobs N] [--stall-timeout S] [--json] PATH...",
         RunWatermark},
        {"delogo",
         "delogo [--rect X:Y:W:H] [--band N] [--show] [--out ROOT] [--jobs N] [--stall-timeout S] "
         "[--json] PATH...",
         RunDelogo},
        {"subtitle",
         "subtitle --ass FILE [--encoder nvenc|x264] [--size WxH] [--bitrate R] [--fps N] [--out "
         "ROOT] [--jobs N] [--stall-timeout S] [--json] PATH...",
         RunSubtitle},
        {"clip",
         "clip [--from T] [--to T] [--out ROOT] [--jobs N] [--stall-timeout S] [--json] PATH...",
         RunClip},
        {"pip",
         "pip --video FILE [--x-percent N --y-percent N --x-margin N --y-margin N] [--out ROOT] "
         "[--jobs N] [--stall-timeout S] [--json] PATH...",
         RunPip},
        {"probe", "probe FILE", RunProbe},
        {"record",
         "record --seconds N [--backend x11|portal] [--fps N] [--format mp4|flv|mkv|ts] [--save "
         "DIR] "
         "[--name NAME] [--no-sound]",
         RunRecord},
        {"snapshot", "snapshot [--time HH:MM:SS] VIDEO OUT.jpg", RunSnapshotCommand},
        {"run-row", "run-row [--first-row K] MANIFEST INDEX", RunRunRow},
        {"slurm-status", "slurm-status DIR [--json] [--wait [--poll-max S]]", RunSlurmStatus},
        {"slurm-cancel", "slurm-cancel DIR", RunSlurmCancel},
        {"slurm-resume", "slurm-resume DIR [--json]", RunSlurmResume},
        {"resume", "resume [--json] [JOURNAL] | resume --list", RunResume},
    };
    return commands;
}

CliContext::CliContext() : processing(sound, balloons) {
    processing.runDirectory = platform::RunDirectory();
    processing.log = [](std::string_view line) { std::cerr << line; };
    ReportProgressOnStderr(processing.list);
}

namespace {

void WriteRows(std::vector<core::ProcessingTask> rows, bool json) {
    // A row is never shown without a status: one that has none was stopped before it began.
    for (auto& row : rows) {
        if (row.cells[core::kStatus].empty()) {
            row.cells[core::kStatus] = std::string(core::status::kStopped);
        }
    }
    if (json) {
        WriteRowsJson(std::cout, rows);
    } else {
        WriteRowsTable(std::cout, rows);
        WriteRowNotes(std::cout, rows);
    }
}

}  // namespace

void CliContext::ReportRowsOnSignal(bool json) {
    earlyStop_.emplace([this, json] {
        platform::ChildProcess::TerminateAll();
        std::vector<core::ProcessingTask> rows;
        for (int row = 0; row < processing.list.RowCount(); ++row) {
            rows.push_back(processing.list.Row(row));
        }
        WriteRows(rows, json);
        std::cout.flush();
        std::_Exit(ExitCodeAfterSignals(kExitSomeFailed));
    });
}

std::optional<int> ApplyStallTimeout(const CliArguments& options,
                                     core::ProcessingContext& processing) {
    auto value = options.Value("stall-timeout");
    if (!value) return std::nullopt;
    if (value->empty() || value->size() > 7 ||
        value->find_first_not_of("0123456789") != std::string::npos) {
        return Refuse("--stall-timeout 取整数秒（0 = 不限）");
    }
    processing.runner.SetStallLimit(std::stoi(*value));
    return std::nullopt;
}

namespace {
const char* commandForHints = nullptr;
}  // namespace

void SetCommandForHints(const char* name) {
    commandForHints = name;
}

int Refuse(const std::string& message) {
    std::string hint = Shown(commandForHints ? "请运行 'vantaro-cli %1 --help' 查看用法。"
                                             : "请运行 'vantaro-cli --help' 查看用法。");
    if (auto at = hint.find("%1"); at != std::string::npos && commandForHints) {
        hint.replace(at, 2, commandForHints);
    }
    std::cerr << "vantaro-cli: " << Shown(message) << "\n" << hint << "\n";
    return kExitUsage;
}

int Refuse(const core::Notice& notice) {
    return Refuse(notice.text);
}

std::optional<int> JobsOption(const CliArguments& options) {
    auto text = options.Value("jobs");
    if (!text) return 0;
    if (text->empty() || text->size() > 6 ||
        text->find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(*text);
}

int RunBatchAndReport(CliContext& context, core::BatchRunner::Worker worker, bool json, int jobs) {
    if (auto submitted = SubmitIfRequested(context, json)) return *submitted;
    auto& processing = context.processing;
    core::PauseForTest("planning");
    worker = journal_session::Wrap(processing, std::move(worker));
    if (!worker) return kExitUsage;
    // A signal stops the batch as "全部停止" does, and the rows are still printed. Made before
    // the batch starts, so that no tool can start unseen; a step begun after it ends at once.
    SignalStopScope signalStop([&processing] {
        processing.closing = true;
        processing.batch.Stop();
        processing.runner.Terminate();
        platform::ChildProcess::TerminateAll();
    });
    {
        BatchDisplay display(processing, 2, BatchDisplay::ModeFor(2));
        core::StartProcessingBatch(processing, std::move(worker), jobs);
        processing.batch.WaitUntilIdle();
    }
    const core::BatchOutcome outcome = processing.batch.Outcome();
    if (!outcome.error.empty()) std::cerr << outcome.error + "\n";
    // The batch is over: its plan and its list are let go as the rows are printed.
    processing.outputs.Clear();
    auto rows = processing.list.TakeRows();
    journal_session::End(rows);
    WriteRows(rows, json);
    return ExitCodeForRows(rows);
}

}  // namespace vantaro::cli
