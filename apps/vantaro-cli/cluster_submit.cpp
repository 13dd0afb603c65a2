#include "cluster_submit.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "cli_arguments.h"
#include "cluster/batch_manifest.h"
#include "cluster/job_folder.h"
#include "cluster/slurm_commands.h"
#include "cluster/step_plan.h"
#include "commands.h"
#include "core/paths.h"
#include "operations/conversion.h"
#include "operations/subtitle_burn_in.h"
#include "platform/file_system.h"
#include "platform/run_directory.h"
#include "platform/tool_location.h"
#include "row_report.h"

namespace vantaro::cli {

namespace {

namespace fs = std::filesystem;

struct SlurmRequest {
    std::string operation;
    std::string jobFolder;
    std::string partition;
    int maxParallel = 0;
    std::vector<std::string> sbatchArguments;
};

std::optional<SlurmRequest>& PendingRequest() {
    static std::optional<SlurmRequest> request;
    return request;
}

// The task script: constant text that runs its arguments with the task's index appended, so no
// path or name of the batch is ever written into a shell script.
constexpr const char* kTaskScript =
    "#!/bin/sh\n"
    "# One array task runs one row of the batch: the arguments are the program and its\n"
    "# arguments, and the task's index is the row.\n"
    "exec \"$@\" \"$SLURM_ARRAY_TASK_ID\"\n";

std::string DefaultJobFolder(const std::string& outputRoot) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return core::JoinPath(core::JoinPath(outputRoot, "vantaro-jobs"),
                          std::string(stamp) + "-" + std::to_string(platform::CurrentProcessId()));
}

int RefuseAndRemove(const std::string& folder, const std::string& message) {
    std::error_code error;
    fs::remove_all(folder, error);
    return Refuse(message);
}

}  // namespace

std::optional<int> TakeSlurmOptions(const std::string& command, std::vector<std::string>& args) {
    std::vector<std::string> rest;
    SlurmRequest request;
    request.operation = command;
    bool slurm = false;
    std::string given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<long>(i), args.end());
            break;
        }
        if (arg == "--slurm") {
            slurm = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        if (name != "--job-dir" && name != "--partition" && name != "--max-parallel" &&
            name != "--sbatch-arg") {
            rest.push_back(arg);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) return Refuse("option " + name + " needs a value");
            value = args[++i];
        }
        given = name;
        if (name == "--job-dir") {
            request.jobFolder = core::AbsolutePath(value);
        } else if (name == "--partition") {
            request.partition = value;
        } else if (name == "--sbatch-arg") {
            request.sbatchArguments.push_back(value);
        } else {
            char* end = nullptr;
            long k = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || k < 1 || k > 100000) {
                return Refuse("--max-parallel takes a number of tasks from 1 up");
            }
            request.maxParallel = static_cast<int>(k);
        }
    }
    if (!slurm) {
        if (!given.empty()) return Refuse("option " + given + " goes with --slurm");
        return std::nullopt;
    }
    if (!cluster::IsPlannableOperation(command)) {
        return Refuse(
            "--slurm is for the processing operations (convert, effects, watermark, "
            "delogo, subtitle, clip, pip)");
    }
    args = std::move(rest);
    PendingRequest() = std::move(request);
    return std::nullopt;
}

std::optional<int> SubmitIfRequested(CliContext& context, bool json) {
    if (!PendingRequest()) return std::nullopt;
    const SlurmRequest request = *PendingRequest();
    PendingRequest().reset();
    auto& processing = context.processing;
    const auto rows = processing.list.Rows();
    if (rows.empty()) return Refuse("nothing to submit: no video was found to process");

    const std::string outputRoot = processing.controls.Text(operations::kOutputRootControl);
    const std::string folder =
        request.jobFolder.empty() ? DefaultJobFolder(outputRoot) : request.jobFolder;
    std::error_code error;
    if (fs::exists(cluster::JobFile(folder, cluster::job_files::kManifest), error)) {
        return Refuse("the job folder already holds a batch: " + folder);
    }
    for (const char* sub : {cluster::job_files::kResults, cluster::job_files::kLogs}) {
        fs::create_directories(cluster::JobFile(folder, sub), error);
        if (error) return Refuse("cannot create the job folder " + folder + ": " + error.message());
    }

    cluster::PlanSettings settings;
    settings.context = &processing;
    auto tool = platform::LocateTool(processing.runDirectory, request.operation == "convert"
                                                                  ? platform::ToolUse::Conversion
                                                                  : platform::ToolUse::Processing);
    settings.tool = tool.path;
    if (request.operation == "subtitle") {
        // Every node reads one copy in the job folder, not a file of this machine's run folder.
        settings.subtitleCopy = core::JoinPath(folder, "zm.ass");
        fs::copy_file(processing.controls.Text(operations::kSubtitlePathControl),
                      settings.subtitleCopy, fs::copy_options::overwrite_existing, error);
        if (error) return RefuseAndRemove(folder, "字幕文件复制失败：" + error.message());
    }

    cluster::BatchManifest manifest;
    manifest.operation = request.operation;
    manifest.options = processing.controls.All();
    for (const auto& row : rows) {
        auto steps = cluster::PlanRowSteps(request.operation, settings, row);
        if (!steps) return RefuseAndRemove(folder, "stopped before the batch was submitted");
        manifest.rows.push_back({row, std::move(*steps)});
    }
    std::string problem;
    auto text = cluster::ManifestJson(manifest, &problem);
    const std::string manifestPath = cluster::JobFile(folder, cluster::job_files::kManifest);
    const std::string script = cluster::JobFile(folder, cluster::job_files::kTaskScript);
    if (!text || !cluster::WriteFileAtomically(manifestPath, *text, &problem) ||
        !cluster::WriteFileAtomically(script, kTaskScript, &problem)) {
        return RefuseAndRemove(folder, problem);
    }
    std::error_code modeError;
    fs::permissions(script,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    modeError);

    cluster::ArraySubmission submission;
    submission.jobName = "vantaro-" + request.operation;
    submission.jobFolder = folder;
    submission.taskScript = script;
    submission.scriptArguments = {core::JoinPath(platform::RunDirectory(), "vantaro-cli"),
                                  "run-row", manifestPath};
    submission.tasks = static_cast<int>(rows.size());
    submission.maxParallel = request.maxParallel;
    submission.partition = request.partition;
    submission.extraArguments = request.sbatchArguments;
    auto sbatch = cluster::RunSlurmCommand(cluster::SbatchArguments(submission));
    if (!sbatch.started || sbatch.exitCode != 0) return RefuseAndRemove(folder, sbatch.message);
    auto jobId = cluster::ParsableJobId(sbatch.output);
    if (!jobId) return RefuseAndRemove(folder, "sbatch gave no job id: " + sbatch.output);
    if (!cluster::WriteJobId(folder, *jobId, submission.tasks, &problem)) {
        std::cerr << problem << "\n";
        cluster::CancelJob(*jobId);
        return kExitUsage;
    }
    if (json) {
        std::cout << "{\"jobId\":" << JsonString(*jobId) << ",\"jobDir\":" << JsonString(folder)
                  << ",\"rows\":" << rows.size() << "}\n";
    } else {
        std::cout << "job " << *jobId << "\nfolder " << folder << "\n";
    }
    std::cerr << "submitted " << rows.size() << " rows; follow them with: vantaro-cli slurm-status "
              << folder << " --wait\n";
    return kExitAllDone;
}

}  // namespace vantaro::cli
