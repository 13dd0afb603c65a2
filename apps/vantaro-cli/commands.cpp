/*
 * Holds the subcommand table and the pieces every processing subcommand shares: the context it
 * builds, the refusal printer, the parsing of --jobs, --stall-timeout and the report options, and
 * the batch runner that prints the rows. A subcommand parses its options, builds a CliContext,
 * calls ReportRowsOnSignal, imports its inputs and hands a worker to RunBatchAndReport. Refuse
 * reads the name left by SetCommandForHints in a file-wide pointer, so that name must be set
 * before a refusal can point at the subcommand's own help.
 */
#include "commands.h"

#include "shown_text.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "batch_display.h"
#include "batch_follow.h"
#include "cli_arguments.h"
#include "cluster_submit.h"
#include "core/processing_batch.h"
#include "core/test_pause.h"
#include "follow_file_check.h"
#include "journal_session.h"
#include "operations/segmented_encode.h"
#include "platform/process.h"
#include "platform/run_directory.h"
#include "row_report.h"
#include "signal_stop.h"
#include "terminal.h"

namespace vantaro::cli {

// The table is a function-local static, built once on the first call and returned by reference to
// every later caller.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"convert", RunConvert},
        {"download", RunDownload},
        {"effects", RunEffects},
        {"watermark", RunWatermark},
        {"delogo", RunDelogo},
        {"subtitle", RunSubtitle},
        {"clip", RunClip},
        {"pip", RunPip},
        {"probe", RunProbe},
        {"record", RunRecord},
        {"snapshot", RunSnapshotCommand},
        {"run-row", RunRunRow},
        {"slurm-status", RunSlurmStatus},
        {"slurm-cancel", RunSlurmCancel},
        {"slurm-resume", RunSlurmResume},
        {"resume", RunResume},
    };
    return commands;
}

// processing is given sound and balloons by reference, which works only because they are declared
// before it in CliContext and so are built first; moving them below processing would hand it
// unbuilt members.
CliContext::CliContext() : processing(sound, balloons) {
    processing.runDirectory = platform::RunDirectory();
    operations::InstallSegmentedEncoding(processing);
    processing.log = [](std::string_view line) { std::cerr << ShownLogLine(line); };
    ReportProgressOnStderr(processing.list);
}

namespace {

// Takes the rows by value, so marking the unstarted ones leaves the caller's rows untouched.
void WriteRows(std::vector<core::ProcessingTask> rows, bool json,
               const std::vector<double>& elapsed = {}, const BatchSummary& summary = {}) {
    // A row is never shown without a status: one that has none was stopped before it began.
    for (auto& row : rows) {
        if (row.cells[core::kStatus].empty()) {
            row.cells[core::kStatus] = std::string(core::status::kStopped);
        }
    }
    if (json) {
        WriteRowsJson(std::cout, rows, elapsed, summary);
    } else {
        // The width is the terminal's column count, or 0 when stdout (descriptor 1) is not a
        // terminal, as for a pipe or a file.
        std::cout.flush();
        WriteRowsTable(std::cout, rows, terminal::IsTerminal(1) ? terminal::Columns(1) : 0);
        WriteRowNotes(std::cout, rows);
    }
}

}  // namespace

// The scope is kept in earlyStop_, so the handler stays armed while the context lives. On a signal
// it ends every child tool, copies the rows as they stand, prints them with an exit code from
// ExitCodeAfterSignals and leaves through std::_Exit, which runs no destructors or atexit
// handlers, so the half-built batch is not torn down on the way out.
void CliContext::ReportRowsOnSignal(bool json) {
    earlyStop_.emplace([this, json] {
        platform::ChildProcess::TerminateAll();
        std::vector<core::ProcessingTask> rows;
        for (int row = 0; row < processing.list.RowCount(); ++row) {
            rows.push_back(processing.list.Row(row));
        }
        BatchSummary summary;
        summary.exitCode = ExitCodeAfterSignals(kExitSomeFailed);
        WriteRows(rows, json, {}, summary);
        std::cout.flush();
        std::_Exit(summary.exitCode);
    });
}

// Accepts one to seven decimal digits only, so the largest value, 9999999, fits an int and
// std::stoi cannot throw; "", "-1" and "2.5" are refused. An absent option leaves the runner's
// limit as it was.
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

// The hint names the subcommand when one was set, put where %1 stands. Only a first character from
// a to z is raised, so a shown message such as "missing PATH" prints as "Missing PATH", while one
// that begins with a digit, a dash or a non-ASCII letter is printed unchanged.
int Refuse(const std::string& message) {
    std::string hint = Shown(commandForHints ? "请运行 'vantaro-cli %1 --help' 查看用法。"
                                             : "请运行 'vantaro-cli --help' 查看用法。");
    if (auto at = hint.find("%1"); at != std::string::npos && commandForHints) {
        hint.replace(at, 2, commandForHints);
    }
    // One style for every refusal: a sentence that begins with a capital (a name or an option
    // stays as it is written).
    std::string shown = Shown(message);
    if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z')
        shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
    std::cerr << "vantaro-cli: " << shown << "\n" << hint << "\n";
    return kExitUsage;
}

int Refuse(const core::Notice& notice) {
    return Refuse(notice.text);
}

// Gives 0 when --jobs is absent and nothing for an empty value, a non-digit or more than six
// digits; the cap keeps std::stoi within int, 999999 being the largest accepted.
std::optional<int> JobsOption(const CliArguments& options) {
    auto text = options.Value("jobs");
    if (!text) return 0;
    if (text->empty() || text->size() > 6 ||
        text->find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(*text);
}

// Converts the text without checking it, so it must already have passed JobsOption; an empty value
// falls back to the default like an absent one.
int RowsAtOnceFor(const std::optional<std::string>& jobs, core::RowWork work) {
    if (!jobs || jobs->empty()) return core::DefaultRowsAtOnce(work);
    return core::RowsAtOnce(std::stoi(*jobs));
}

std::optional<ReportOptions> ReportOptionsFrom(const CliArguments& options, std::string* refusal,
                                               core::RowWork work) {
    ReportOptions report;
    report.json = options.Has("json");
    report.quiet = options.Has("quiet");
    report.verbose = options.Has("verbose");
    report.skipExisting = options.Has("skip-existing");
    report.jobs = RowsAtOnceFor(options.Value("jobs"), work);
    report.joblog = options.ValueOr("joblog", "");
    if (auto progress = options.Value("progress")) {
        if (*progress == "jsonl") {
            report.progress = "";
        } else if (progress->rfind("jsonl=", 0) == 0 && progress->size() > 6) {
            report.progress = progress->substr(6);
        } else {
            *refusal = "--progress 取 jsonl 或 jsonl=FILE：" + *progress;
            return std::nullopt;
        }
    }
    return report;
}

int RunBatchAndReport(CliContext& context, core::BatchRunner::Worker worker,
                      const ReportOptions& report, const std::vector<std::string>& otherInputs) {
    // A cluster submission replaces the local run: once the batch is handed on, nothing below
    // runs.
    if (auto submitted = SubmitIfRequested(context, report.json)) return *submitted;
    auto& processing = context.processing;
    if (auto refusal = CheckFollowFiles(report, processing, otherInputs,
                                        journal_session::ResumedJournalPath())) {
        return Refuse(*refusal);
    }
    BatchFollow follow(processing, report);
    if (auto refusal = follow.Open()) return Refuse(*refusal);
    core::PauseForTest("planning");
    worker = journal_session::Wrap(processing, std::move(worker));
    // An empty worker back from the journal wrap ends the command with the usage code before any
    // row runs.
    if (!worker) return kExitUsage;
    worker = follow.Wrap(std::move(worker));
    if (report.verbose) {
        processing.stepStarted = [&follow](int row, const std::vector<std::string>& argv) {
            follow.StepStarted(row, argv);
        };
        processing.rowOutput = [&follow](int row, std::string_view read) {
            follow.RowOutput(row, read);
        };
    }
    // A signal stops the batch as "全部停止" does, and the rows are still printed. Made before
    // the batch starts, so that no tool can start unseen; a step begun after it ends at once.
    SignalStopScope signalStop([&processing] {
        processing.closing = true;
        processing.batch.Stop();
        processing.runner.Terminate();
        platform::ChildProcess::TerminateAll();
    });
    const auto began = std::chrono::steady_clock::now();
    {
        BatchDisplay::Mode mode = BatchDisplay::ModeFor(2);
        // Quiet, or a progress stream already on stderr, silences the live display; --verbose then
        // overrides both with line output.
        if (report.quiet || follow.StreamOnStderr()) mode = BatchDisplay::Mode::Silent;
        if (report.verbose) mode = BatchDisplay::Mode::Lines;
        BatchDisplay display(processing, 2, mode, &follow);
        core::StartProcessingBatch(processing, std::move(worker), report.jobs);
        processing.batch.WaitUntilIdle();
    }
    // Both hooks capture follow by reference, so they are cleared here while it is still alive.
    processing.stepStarted = {};
    processing.rowOutput = {};
    const core::BatchOutcome outcome = processing.batch.Outcome();
    if (!outcome.error.empty()) std::cerr << Shown(outcome.error) + "\n";
    // The batch is over: its plan and its list are let go as the rows are printed.
    processing.outputs.Clear();
    auto rows = processing.list.TakeRows();
    BatchSummary summary;
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    summary.exitCode = ExitCodeAfterSignals(ExitCodeForRows(rows));
    if (report.skipExisting) {
        // A row left alone counts as done for the journal: nothing of it is left to resume.
        auto asJournalled = rows;
        for (auto& row : asJournalled) {
            if (row.cells[core::kStatus] == kSkippedStatus) {
                row.cells[core::kStatus] = std::string(core::status::kDone);
            }
        }
        summary.journal = journal_session::End(asJournalled);
    } else {
        summary.journal = journal_session::End(rows);
    }
    follow.BatchEnded(rows, summary);
    WriteRows(rows, report.json, follow.Elapsed(rows.size()), summary);
    return ExitCodeForRows(rows);
}

}  // namespace vantaro::cli
