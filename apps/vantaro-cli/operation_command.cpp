#include "operation_command.h"

#include <iostream>

#include "cluster_submit.h"
#include "core/paths.h"
#include "input_paths.h"
#include "operations/conversion.h"
#include "operations/segmented_encode.h"
#include "platform/file_path.h"
#include "platform/tool_location.h"

namespace vantaro::cli {

OperationCommand::OperationCommand(const std::vector<std::string>& args, const char* name)
    : options_(args, name), name_(name) {}

std::optional<int> OperationCommand::Prepare() {
    if (!options_.Error().empty()) return Refuse(options_.Error());
    if (options_.Positional().empty()) return Refuse("缺少 PATH");
    if (!JobsOption(options_)) return Refuse(kJobsRefusal);
    std::string refusal;
    if (!ReportOptionsFrom(options_, &refusal, core::RowWork::kEncode)) return Refuse(refusal);
    if (auto split = options_.Value("split")) {
        auto value = operations::SplitControlValue(*split);
        if (!value) return Refuse(operations::kSplitRefusal);
        Controls().Set(operations::kSplitControl, *value);
    }
    context_.ReportRowsOnSignal(options_.Has("json"));
    if (auto refused = ApplyStallTimeout(options_, Processing())) return *refused;
    if (auto refusal = ImportInputPaths(Processing().list, options_.Positional(),
                                        options_.Has("all-video-types"))) {
        return Refuse(*refusal);
    }
    outputRoot_ = core::AbsolutePath(options_.ValueOr("out", "."));
    if (!DryRun()) {
        if (auto refusal = CreateOutputRoot(outputRoot_)) return Refuse(*refusal);
    }
    Controls().Set(operations::kOutputRootControl, outputRoot_);
    // A batch for the cluster is run by the nodes' tool; only some operations run one here.
    if (SubmissionNeedsNoLocalTool() && !DryRun()) return std::nullopt;
    auto tool = platform::LocateTool(Processing().runDirectory, platform::ToolUse::Processing);
    if (!tool.Found()) return Refuse(platform::MissingToolMessage(tool));
    tool_ = tool.path;
    std::cerr << "ffmpeg: " << tool_ << "\n";
    return std::nullopt;
}

void OperationCommand::SetFromOption(const std::string& option, const char* control,
                                     const char* fallback) {
    Controls().Set(control, options_.ValueOr(option, fallback));
}

std::string OperationCommand::PathOption(const std::string& option) const {
    std::string path = options_.ValueOr(option, "");
    return path.empty() ? path : core::AbsolutePath(path);
}

int OperationCommand::Run(const operations::BatchOutputs& outputs,
                          core::BatchRunner::Worker worker) {
    if (DryRun())
        return PrintDryRun(context_, name_, outputRoot_, outputs, tool_, options_.Has("json"));
    auto preparation = operations::PrepareBatchOutputs(Processing(), outputRoot_, outputs);
    if (preparation.refusal) return Refuse(*preparation.refusal);
    std::string refusal;
    return RunBatchAndReport(context_, std::move(worker),
                             *ReportOptionsFrom(options_, &refusal, core::RowWork::kEncode),
                             outputs.otherInputs);
}

}  // namespace vantaro::cli
