#include "cluster/row_steps.h"

#include <filesystem>
#include <map>

#include "cluster/file_id_json.h"
#include "core/paths.h"
#include "core/processing_context.h"
#include "core/staged_output.h"
#include "operations/effect_chain.h"
#include "platform/file_system.h"

namespace vantaro::cluster {

namespace {

namespace fs = std::filesystem;

bool ExplainsFailure(const std::string& status) {
    return status == core::status::kUnauthorized || status == core::status::kInvalidData ||
           status == core::status::kNotFound || status == core::status::kFailed ||
           status == core::status::kStopped;
}

bool NonEmptyFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error;
}

// The last line of the tool's output that says something, for the row's reason.
class LastLine {
  public:
    void Feed(std::string_view chunk) {
        pending_ += chunk;
        std::size_t start = 0;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (pending_[i] != '\n' && pending_[i] != '\r') continue;
            Take(pending_.substr(start, i - start));
            start = i + 1;
        }
        pending_.erase(0, start);
    }
    std::string Text() {
        Take(pending_);
        pending_.clear();
        return last_;
    }

  private:
    void Take(const std::string& line) {
        if (line.find_first_not_of(" \t") != std::string::npos) last_ = line;
    }
    std::string pending_;
    std::string last_;
};

// Where a step writes. The row's result may replace only the file the batch's plan found at its
// name, known on this node as the same file on any machine: a file that another program put there
// after planning stays, and the result takes the next free " (n)" name. An intermediate result
// replaces what a killed attempt left at its name, which the next step reads.
core::StagedOutput StageStepOutput(const ManifestStep& step) {
    if (!step.planned) return core::StagedOutput(step.output);
    std::optional<core::FileId> replaceable;
    const auto now = core::LookUpFileId(step.output);
    if (now && step.replaceable && SameFileOnAnyMachine(*now, *step.replaceable)) {
        replaceable = now;
    }
    return core::StagedOutput(step.output, replaceable);
}

}  // namespace

std::string RunPlannedSteps(core::ProcessingContext& context,
                            const std::vector<ManifestStep>& steps, const std::string& tool,
                            const std::atomic<bool>& stopRequested, const StagingNotice& staging,
                            std::string* written, const ResultInspection& inspect) {
    constexpr int kRow = 0;
    std::string reason;
    std::string takenName;
    std::vector<std::string> intermediates;
    int stepsDone = 0;
    // A chain's steps that were passed over, the steps its result carries, and what the steps
    // after a failed one read in place of its result (as tool arguments).
    std::vector<operations::FailedEffectStep> passedOver;
    std::vector<std::string> carried;
    std::string failedStatus;
    std::string resultPath;
    std::map<std::string, std::string> standIns;
    LastLine lastLine;
    auto shown = context.console;
    context.console = [&](std::string_view chunk) {
        lastLine.Feed(chunk);
        if (shown) shown(chunk);
    };
    core::TakeUpRow(context, kRow);
    for (const ManifestStep& step : steps) {
        if (stopRequested) break;
        core::StagedOutput output = StageStepOutput(step);
        const std::string& temporary = output.TemporaryPath();
        if (staging) {
            std::vector<std::string> hidden = intermediates;
            hidden.push_back(temporary);
            staging(hidden);
        }
        std::vector<std::string> argv = step.argv;
        argv[0] = tool;
        for (std::size_t i = 1; i < argv.size(); ++i) {
            if (auto standIn = standIns.find(argv[i]); standIn != standIns.end()) {
                argv[i] = standIn->second;
            }
        }
        argv[step.outputArgument] = core::ToolPathArgument(temporary);
        core::StepOptions options;
        options.output = temporary;
        options.keepsLength = step.keepsLength;
        if (!step.intermediate) options.inspect = inspect;
        // Judged as a local row's step is, so a row ends the same here and on a node.
        const core::StepOutcome outcome = core::RunRowStep(context, argv, kRow, options);
        const core::RunResult& result = outcome.run;
        std::error_code error;
        const bool succeeded =
            outcome.verdict.succeeded && !stopRequested && NonEmptyFile(temporary);
        std::string commitError;
        if (!succeeded || !output.Commit(&commitError)) {
            output.Discard();
            if (!result.started) {
                reason = result.error;
            } else if (succeeded) {
                reason = "cannot rename the result to " + step.output + ": " + commitError;
            } else if (!outcome.verdict.reason.empty() && !stopRequested) {
                reason = outcome.verdict.reason;
            } else if (result.exitCode == 0 && !stopRequested && !result.terminated) {
                reason = "the tool wrote no output";
            } else {
                reason = lastLine.Text();
            }
            if (!ExplainsFailure(context.list.Cell(kRow, core::kStatus))) {
                context.list.SetCell(kRow, core::kStatus, std::string(core::status::kFailed));
            }
            // A failed step of a chain is passed over as in a local chain: the steps after it
            // read the last good result instead of its own.
            if (!step.name.empty() && !stopRequested) {
                if (passedOver.empty()) failedStatus = context.list.Cell(kRow, core::kStatus);
                passedOver.push_back({step.name, reason});
                reason.clear();
                if (step.intermediate) {
                    const std::string read =
                        intermediates.empty() ? step.standIn : intermediates.back();
                    standIns[core::ToolPathArgument(step.output)] = core::ToolPathArgument(read);
                    continue;
                }
            }
            // As in a local chain, a failed step never costs the work before it: the last good
            // intermediate result becomes the row's result, committed as the result would be.
            if (!intermediates.empty() && !stopRequested) {
                core::StagedOutput kept = StageStepOutput(steps.back());
                fs::rename(intermediates.back(), kept.TemporaryPath(), error);
                if (!error) {
                    intermediates.pop_back();
                    if (kept.Commit()) {
                        if (written) *written = kept.FinalPath();
                        resultPath = kept.FinalPath();
                        if (passedOver.empty()) {
                            reason += "; the result of the first " + std::to_string(stepsDone) +
                                      " steps was kept as " + kept.FinalPath();
                        }
                    }
                }
            }
            break;
        }
        if (!step.intermediate) {
            takenName = core::TakenNameNote(output);
            if (written) *written = output.FinalPath();
            resultPath = output.FinalPath();
        }
        ++stepsDone;
        carried.push_back(step.name);
        if (step.intermediate) intermediates.push_back(step.output);
    }
    for (const auto& path : intermediates) {
        std::error_code error;
        fs::remove(path, error);
    }
    if (stopRequested) {
        context.list.SetCell(kRow, core::kStatus, std::string(core::status::kStopped));
        reason = "stopped (scancel or the job's time limit)";
    } else if (!passedOver.empty() && reason.empty()) {
        // Later steps may have succeeded; the row still ends failed, and says what its result
        // carries.
        context.list.SetCell(kRow, core::kStatus, failedStatus);
        if (resultPath.empty()) carried.clear();
        reason = operations::FailedChainReason(passedOver, carried, resultPath);
    } else if (reason.empty()) {
        context.list.SetCell(kRow, core::kStatus, std::string(core::status::kDone));
        reason = takenName;
    }
    context.console = shown;
    return reason;
}

}  // namespace vantaro::cluster
