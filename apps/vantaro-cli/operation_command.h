#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli_arguments.h"
#include "commands.h"
#include "operations/batch_outputs.h"

namespace vantaro::cli {

// The shape every local operation's subcommand shares with convert: one or more PATHs (a file
// alone, a folder's videos), --out ROOT (the current folder by default, made when missing),
// --json, and the exit codes.
class OperationCommand {
  public:
    // The subcommand's options are those of its table (option_table.cpp).
    OperationCommand(const std::vector<std::string>& args, const char* name);

    // The refusal's exit code when the arguments are wrong; otherwise imports the PATHs, makes
    // the output root and sets its control, and locates the tool.
    std::optional<int> Prepare();

    const CliArguments& Options() const { return options_; }
    // --dry-run: nothing is created; Run prints the plan instead.
    bool DryRun() const { return options_.Has("dry-run"); }
    core::ProcessingContext& Processing() { return context_.processing; }
    core::ControlValues& Controls() { return context_.processing.controls; }
    const std::string& OutputRoot() const { return outputRoot_; }
    const std::string& Tool() const { return tool_; }
    // Sets a control from its option, or to its designed default when the option is absent.
    void SetFromOption(const std::string& option, const char* control, const char* fallback);
    // A file option as an absolute path; empty when absent or empty.
    std::string PathOption(const std::string& option) const;

    // Plans the rows' outputs (a folder that cannot be written refuses the run), then runs the
    // batch and reports it.
    int Run(const operations::BatchOutputs& outputs, core::BatchRunner::Worker worker);

  private:
    CliArguments options_;
    std::string name_;
    CliContext context_;
    std::string outputRoot_;
    std::string tool_;
};

}  // namespace vantaro::cli
