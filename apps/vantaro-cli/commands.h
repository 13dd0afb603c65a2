#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli_arguments.h"
#include "core/batch_runner.h"
#include "core/notice.h"
#include "core/processing_batch.h"
#include "core/processing_context.h"
#include "operations/batch_outputs.h"
#include "signal_stop.h"

namespace vantaro::cli {

// One subcommand: its name and its entry (arguments after the name). What it accepts and what
// its help says are in its CommandSpec (option_table.h).
struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<Command>& Commands();

// How a processing batch reports itself, from the shared options.
struct ReportOptions {
    bool json = false;
    bool quiet = false;    // the final table only
    bool verbose = false;  // each row's argument vectors and the tool's last lines
    bool skipExisting = false;
    int jobs = 0;
    std::string joblog;                   // empty: none
    std::optional<std::string> progress;  // the JSON-lines stream: "" standard error, or a file
};
// Nothing when --progress is not "jsonl" or "jsonl=FILE" (the refusal is then in `refusal`).
std::optional<ReportOptions> ReportOptionsFrom(const CliArguments& options, std::string* refusal,
                                               core::RowWork work);

// The context every processing subcommand uses: silent sound and balloons, progress on stderr,
// the run directory of this executable.
struct CliContext {
    CliContext();
    platform::SilentSound sound;
    platform::NoBalloons balloons;
    core::ProcessingContext processing;
    // From here until the batch starts, a signal prints the rows known so far (none while the
    // inputs are still being listed), as a table or as JSON, and ends the program: listing and
    // planning a large folder takes a while, and a script that asked for JSON must still get a
    // document it can read.
    void ReportRowsOnSignal(bool json);

  private:
    std::optional<SignalStopScope> earlyStop_;
};

class CliArguments;

// Sets the tool runner's silence limit from "--stall-timeout S" (whole seconds, 0 for none);
// the refusal's exit code when the value is not such a number.
std::optional<int> ApplyStallTimeout(const CliArguments& options,
                                     core::ProcessingContext& processing);

// The subcommand that a refusal's hint names (none: the program's own --help).
void SetCommandForHints(const char* name);

// Prints a refusal on stderr as "vantaro-cli: MESSAGE" and a line that points to the help, and
// gives the usage-error exit code.
int Refuse(const std::string& message);
int Refuse(const core::Notice& notice);

// Runs the batch over every row of the list, `jobs` rows at once (0: one per core), follows it on
// stderr, waits for its end, prints the rows (a table, or JSON when asked) and returns the exit
// code for them. `otherInputs`: what every row reads besides its video, which no log of the
// batch may be written on.
int RunBatchAndReport(CliContext& context, core::BatchRunner::Worker worker,
                      const ReportOptions& report,
                      const std::vector<std::string>& otherInputs = {});

// --dry-run: prints every row's input, its planned outputs and the argument vectors that would
// run, after the one planner named them; creates, writes and removes nothing.
int PrintDryRun(CliContext& context, const std::string& operation, const std::string& root,
                const operations::BatchOutputs& outputs, const std::string& tool, bool json);

// The value of --jobs (0, one row per core, when absent: a terminal's batch should keep the
// machine busy, while --jobs 1 keeps one row at a time); nothing when it is not a whole number
// from 0 up.
std::optional<int> JobsOption(const CliArguments& options);
// The rows at once for a batch of `work`: what --jobs says when given (0: one per core), else
// the default for that kind of row (core::DefaultRowsAtOnce).
int RowsAtOnceFor(const std::optional<std::string>& jobs, core::RowWork work);
inline constexpr const char* kJobsRefusal = "--jobs 取一个整数：同时处理的行数（0 = 处理器核心数）";

// The index of convert's --format value (mp4, flv, mkv or ts, in any case); -1 for any other.
int ConversionFormatIndex(std::string format);

int RunConvert(const std::vector<std::string>& args);
int RunDownload(const std::vector<std::string>& args);
int RunEffects(const std::vector<std::string>& args);
int RunWatermark(const std::vector<std::string>& args);
int RunDelogo(const std::vector<std::string>& args);
int RunSubtitle(const std::vector<std::string>& args);
int RunClip(const std::vector<std::string>& args);
int RunPip(const std::vector<std::string>& args);
int RunProbe(const std::vector<std::string>& args);
int RunRecord(const std::vector<std::string>& args);
int RunSnapshotCommand(const std::vector<std::string>& args);
int RunRunRow(const std::vector<std::string>& args);
int RunSlurmStatus(const std::vector<std::string>& args);
int RunSlurmCancel(const std::vector<std::string>& args);
int RunSlurmResume(const std::vector<std::string>& args);
int RunResume(const std::vector<std::string>& args);

}  // namespace vantaro::cli
