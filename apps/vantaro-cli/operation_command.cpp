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

namespace {

std::set<std::string> With(std::set<std::string> names, const char* name) {
    names.insert(name);
    return names;
}

}  // namespace

OperationCommand::OperationCommand(const std::vector<std::string>& args,
                                   std::set<std::string> valued, std::set<std::string> flags,
                                   std::string usage)
    : options_(args,
               With(With(With(With(std::move(valued), "out"), "jobs"), "stall-timeout"), "split"),
               With(std::move(flags), "json")),
      usage_(std::move(usage)) {}

std::optional<int> OperationCommand::Prepare() {
    if (!options_.Error().empty()) return Refuse(options_.Error());
    if (options_.Positional().empty()) return Refuse("缺少 PATH");
    if (!JobsOption(options_)) return Refuse(kJobsRefusal);
    if (auto split = options_.Value("split")) {
        auto value = operations::SplitControlValue(*split);
        if (!value) return Refuse(operations::kSplitRefusal);
        Controls().Set(operations::kSplitControl, *value);
    }
    context_.ReportRowsOnSignal(options_.Has("json"));
    if (auto refused = ApplyStallTimeout(options_, Processing())) return *refused;
    if (auto refusal = ImportInputPaths(Processing().list, options_.Positional())) {
        return Refuse(*refusal);
    }
    outputRoot_ = core::AbsolutePath(options_.ValueOr("out", "."));
    if (auto refusal = CreateOutputRoot(outputRoot_)) return Refuse(*refusal);
    Controls().Set(operations::kOutputRootControl, outputRoot_);
    // A batch for the cluster is run by the nodes' tool; only some operations run one here.
    if (SubmissionNeedsNoLocalTool()) return std::nullopt;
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
    auto preparation = operations::PrepareBatchOutputs(Processing(), outputRoot_, outputs);
    if (preparation.refusal) return Refuse(*preparation.refusal);
    return RunBatchAndReport(context_, std::move(worker), options_.Has("json"),
                             RowsAtOnceFor(options_.Value("jobs"), core::RowWork::kEncode));
}

}  // namespace vantaro::cli
