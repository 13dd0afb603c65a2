#include "cluster_submit.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "cli_arguments.h"
#include "cluster/batch_manifest.h"
#include "cluster/made_here.h"
#include "cluster/slurm_commands.h"
#include "cluster/split_row.h"
#include "cluster/step_plan.h"
#include "commands.h"
#include "core/paths.h"
#include "operations/conversion.h"
#include "operations/segmented_encode.h"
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
    std::string tool;
    int maxParallel = 0;
    int cpusPerTask = 0;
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
    "# arguments, and the task's index tells the row.\n"
    "exec \"$@\" \"$SLURM_ARRAY_TASK_ID\"\n";

// An encode uses several cores well; more than a few per row mostly adds waiting in the queue.
constexpr int kEncodeCpus = 4;

std::string DefaultJobFolder(const std::string& outputRoot) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return core::JoinPath(core::JoinPath(outputRoot, "vantaro-jobs"),
                          std::string(stamp) + "-" + std::to_string(platform::CurrentProcessId()));
}

bool IsRemux(const std::string& operation) {
    return operation == "convert";
}

// The frame-size probe (watermark, pip) and the encoder checks (delogo, subtitle) run the tool
// once here, so every node runs the same steps.
bool NeedsLocalTool(const std::string& operation) {
    return operation == "watermark" || operation == "pip" || operation == "delogo" ||
           operation == "subtitle";
}

bool GivesCpusItself(const std::vector<std::string>& sbatchArguments) {
    for (const auto& arg : sbatchArguments) {
        if (arg.rfind("--cpus-per-task", 0) == 0 || arg.rfind("-c", 0) == 0) return true;
    }
    return false;
}

int CpusPerTask(const SlurmRequest& request) {
    if (request.cpusPerTask > 0) return request.cpusPerTask;
    if (GivesCpusItself(request.sbatchArguments)) return 0;
    if (IsRemux(request.operation)) return 1;
    // A row that asks for more CPUs than any node has would never start.
    return std::min(kEncodeCpus, cluster::LargestNodeCpus(request.partition).value_or(kEncodeCpus));
}

// A job folder that already holds something is refused before anything is written into it.
std::optional<std::string> OccupiedJobFolder(const std::string& folder) {
    std::error_code error;
    if (!fs::exists(folder, error)) return std::nullopt;
    if (!fs::is_directory(folder, error)) return "the job folder is not a folder: " + folder;
    if (fs::exists(cluster::JobFile(folder, cluster::job_files::kManifest), error)) {
        return "the job folder already holds a batch: " + folder;
    }
    if (fs::directory_iterator(folder, error) != fs::directory_iterator() || error) {
        return "the job folder is not empty (choose a new or empty one with --job-dir): " + folder;
    }
    return std::nullopt;
}

std::optional<int> PositiveNumber(const std::string& value, long most) {
    char* end = nullptr;
    long k = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || k < 1 || k > most) return std::nullopt;
    return static_cast<int>(k);
}

// What `--split` asks of the cluster: a number of segments per row, or automatic, where a row
// is cut into as many segments as the largest node runs tasks at once. Nothing when no split
// was asked for.
std::optional<cluster::SplitSettings> SplitSettingsFor(core::ProcessingContext& processing,
                                                       const std::string& tool,
                                                       const std::string& folder,
                                                       const SlurmRequest& request, int cpus) {
    const auto asked = operations::ReadSplitRequest(processing.controls);
    if (!asked.automatic && asked.slices < 2) return std::nullopt;
    cluster::SplitSettings settings;
    settings.tool = tool;
    settings.jobFolder = folder;
    settings.automatic = asked.automatic;
    settings.slices = asked.slices;
    settings.threads = cpus;
    if (asked.automatic) {
        const int nodeCpus = cluster::LargestNodeCpus(request.partition).value_or(0);
        settings.tasksAtOnce = nodeCpus / std::max(1, cpus);
    }
    if (tool.empty()) {
        std::cerr << "--split: no ffmpeg here to read the videos' length and frame rate, so "
                     "every row runs whole\n";
    }
    return settings;
}

}  // namespace

std::string ShellWord(const std::string& text) {
    if (!text.empty() &&
        text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789_-./,:=+@") == std::string::npos) {
        return text;
    }
    // The hint is for the POSIX shell of a cluster's login node, whatever system submits.
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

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
            name != "--sbatch-arg" && name != "--cpus-per-task" && name != "--tool") {
            rest.push_back(arg);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) return Refuse("option " + name + " needs a value");
            value = args[++i];
        }
        given = name;
        if (name == "--job-dir") {
            request.jobFolder = fs::path(core::AbsolutePath(value)).lexically_normal().string();
        } else if (name == "--partition") {
            request.partition = value;
        } else if (name == "--sbatch-arg") {
            request.sbatchArguments.push_back(value);
        } else if (name == "--tool") {
            if (value.empty()) return Refuse("--tool takes the path of ffmpeg on the nodes");
            request.tool = value;
        } else if (name == "--cpus-per-task") {
            auto cpus = PositiveNumber(value, 4096);
            if (!cpus) return Refuse("--cpus-per-task takes a number of CPUs from 1 to 4096");
            request.cpusPerTask = *cpus;
        } else {
            auto k = PositiveNumber(value, 100000);
            if (!k) return Refuse("--max-parallel takes a number of tasks from 1 to 100000");
            request.maxParallel = *k;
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

bool SubmissionNeedsNoLocalTool() {
    return PendingRequest() && !NeedsLocalTool(PendingRequest()->operation);
}

namespace {

// Every array and job that one submission had accepted, so that a later refusal withdraws them.
struct Accepted {
    std::vector<cluster::SubmittedArray> arrays;
    std::vector<cluster::SegmentArray> segmentArrays;
    void Withdraw() const {
        std::vector<std::string> ids;
        for (const auto& array : arrays) ids.push_back(array.jobId);
        for (const auto& array : segmentArrays) ids.push_back(array.jobId);
        if (!ids.empty()) cluster::CancelJobs(ids);
    }
};

cluster::ArraySubmission RowSubmission(const std::string& jobFolder, const std::string& operation,
                                       const cluster::SubmissionOptions& options) {
    cluster::ArraySubmission submission;
    submission.jobName = "vantaro-" + operation;
    submission.jobFolder = jobFolder;
    submission.taskScript = cluster::JobFile(jobFolder, cluster::job_files::kTaskScript);
    submission.maxParallel = options.maxParallel;
    submission.cpusPerTask = options.cpusPerTask;
    submission.partition = options.partition;
    submission.extraArguments = options.sbatchArguments;
    return submission;
}

std::optional<std::string> Sbatch(const cluster::ArraySubmission& submission, std::string* error) {
    auto sbatch = cluster::RunSlurmCommand(cluster::SbatchArguments(submission));
    std::optional<std::string> jobId;
    if (sbatch.started && sbatch.exitCode == 0) jobId = cluster::ParsableJobId(sbatch.output);
    if (!jobId) {
        *error = sbatch.started && sbatch.exitCode == 0 ? "sbatch gave no job id: " + sbatch.output
                                                        : sbatch.message;
    }
    return jobId;
}

// A split row: the array of its segments that have to run, then its join, which waits for them.
bool SubmitSplitRow(const std::string& jobFolder, const cluster::BatchManifest& manifest, int row,
                    const cluster::JobRecord& record, int maxArraySize, Accepted& accepted,
                    std::string* error) {
    const std::string manifestPath = cluster::JobFile(jobFolder, cluster::job_files::kManifest);
    const auto& split = *manifest.rows[static_cast<std::size_t>(row)].split;
    const auto tasks = cluster::SegmentsToRun(jobFolder, row, split);
    std::vector<std::string> afterOk;
    // Task T of an array that starts at segment task K runs K + T: a cluster's MaxArraySize
    // bounds the task ids, and a row may have more segments than that.
    for (const auto& part : cluster::SplitIntoArrays(tasks, maxArraySize)) {
        auto segments = RowSubmission(jobFolder, manifest.operation + "-segments", record.options);
        segments.scriptArguments = {record.options.program,
                                    "run-row",
                                    "--segments-of",
                                    std::to_string(row),
                                    "--first-segment",
                                    std::to_string(part.firstRow),
                                    manifestPath};
        for (int task : part.rows) segments.taskIds.push_back(task - part.firstRow);
        const std::string from = part.firstRow == 0 ? "" : std::to_string(part.firstRow) + "+";
        segments.logName = "row-" + std::to_string(row) + "-segment-" + from + "%a.log";
        auto jobId = Sbatch(segments, error);
        if (!jobId) return false;
        accepted.segmentArrays.push_back({*jobId, row, part.rows, part.firstRow});
        afterOk.push_back(*jobId);
    }
    const auto part = cluster::SplitIntoArrays({row}, maxArraySize).front();
    auto join = RowSubmission(jobFolder, manifest.operation, record.options);
    join.scriptArguments = {record.options.program, "run-row", "--first-row",
                            std::to_string(part.firstRow), manifestPath};
    join.taskIds = {row - part.firstRow};
    // A join copies streams: one CPU does it.
    if (join.cpusPerTask > 0) join.cpusPerTask = 1;
    join.afterOk = afterOk;
    auto jobId = Sbatch(join, error);
    if (!jobId) return false;
    accepted.arrays.push_back({*jobId, part.firstRow, part.rows});
    return true;
}

}  // namespace

bool SubmitRows(const std::string& jobFolder, const cluster::BatchManifest& manifest,
                const std::vector<int>& rows, cluster::JobRecord& record, std::string* error) {
    const auto& options = record.options;
    const int maxArraySize = cluster::MaxArraySize().value_or(1001);
    std::vector<int> whole;
    std::vector<int> split;
    for (int row : rows) {
        (manifest.rows[static_cast<std::size_t>(row)].split ? split : whole).push_back(row);
    }
    const auto parts = cluster::SplitIntoArrays(whole, maxArraySize);
    Accepted accepted;
    for (const auto& part : parts) {
        auto submission = RowSubmission(jobFolder, manifest.operation, options);
        submission.scriptArguments = {options.program, "run-row", "--first-row",
                                      std::to_string(part.firstRow),
                                      cluster::JobFile(jobFolder, cluster::job_files::kManifest)};
        for (int row : part.rows) submission.taskIds.push_back(row - part.firstRow);
        auto jobId = Sbatch(submission, error);
        if (!jobId) {
            accepted.Withdraw();
            if (parts.size() > 1) {
                *error += " (the batch was split into " + std::to_string(parts.size()) +
                          " arrays of at most " + std::to_string(maxArraySize) +
                          " rows, the cluster's MaxArraySize)";
            }
            return false;
        }
        accepted.arrays.push_back({*jobId, part.firstRow, part.rows});
    }
    for (int row : split) {
        if (!SubmitSplitRow(jobFolder, manifest, row, record, maxArraySize, accepted, error)) {
            accepted.Withdraw();
            return false;
        }
    }
    const auto arraysBefore = record.arrays.size();
    const auto segmentsBefore = record.segmentArrays.size();
    record.arrays.insert(record.arrays.end(), accepted.arrays.begin(), accepted.arrays.end());
    record.segmentArrays.insert(record.segmentArrays.end(), accepted.segmentArrays.begin(),
                                accepted.segmentArrays.end());
    if (!cluster::WriteJobRecord(jobFolder, record, error)) {
        accepted.Withdraw();
        record.arrays.resize(arraysBefore);
        record.segmentArrays.resize(segmentsBefore);
        return false;
    }
    return true;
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
    if (auto unusable = cluster::UnusableJobFolder(folder)) return Refuse(*unusable);
    if (auto occupied = OccupiedJobFolder(folder)) return Refuse(*occupied);

    // Everything made from here on is taken back if the submission does not go through.
    cluster::MadeHere made;
    std::string problem;
    for (const char* sub : {cluster::job_files::kResults, cluster::job_files::kLogs}) {
        if (!made.MakeFolders(cluster::JobFile(folder, sub), &problem)) return Refuse(problem);
    }

    cluster::PlanSettings settings;
    settings.context = &processing;
    if (!request.tool.empty()) settings.toolName = request.tool;
    if (NeedsLocalTool(request.operation)) {
        auto tool = platform::LocateTool(processing.runDirectory, platform::ToolUse::Processing);
        if (!tool.Found()) return Refuse(platform::MissingToolMessage(tool));
        settings.tool = tool.path;
        std::cerr << "ffmpeg here, for "
                  << (request.operation == "watermark" || request.operation == "pip"
                          ? "the frame-size probe"
                          : "the encoder check")
                  << " before submission: " << tool.path << "\n";
    } else if (auto tool =
                   platform::LocateTool(processing.runDirectory, platform::ToolUse::Processing);
               tool.Found()) {
        // Where it is at hand, each file's streams are read here, so the vectors fit them.
        settings.tool = tool.path;
    }
    std::cerr << "ffmpeg on the nodes: "
              << (request.tool.empty() ? "found on each node ($VANTARO_FFMPEG, then PATH)"
                                       : request.tool)
              << "\n";
    if (request.operation == "subtitle") {
        // Every node reads one copy in the job folder, not a file of this machine's run folder.
        settings.subtitleCopy =
            core::JoinPath(folder, operations::SubtitleCopyName(
                                       processing.controls.Text(operations::kSubtitlePathControl)));
        made.AddFile(settings.subtitleCopy);
        std::error_code error;
        fs::copy_file(processing.controls.Text(operations::kSubtitlePathControl),
                      settings.subtitleCopy, fs::copy_options::overwrite_existing, error);
        if (error)
            return Refuse("字幕文件复制失败：" + settings.subtitleCopy + "：" + error.message());
    }

    cluster::JobRecord record;
    record.options.program = core::JoinPath(platform::RunDirectory(), "vantaro-cli");
    record.options.partition = request.partition;
    record.options.maxParallel = request.maxParallel;
    record.options.cpusPerTask = CpusPerTask(request);
    record.options.sbatchArguments = request.sbatchArguments;

    const auto splitting =
        SplitSettingsFor(processing, settings.tool, folder, request, record.options.cpusPerTask);
    cluster::BatchManifest manifest;
    manifest.operation = request.operation;
    manifest.options = processing.controls.All();
    int splitRows = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        auto steps = cluster::PlanRowSteps(request.operation, settings, row, rows[r]);
        if (!steps) return Refuse("stopped before the batch was submitted");
        std::optional<cluster::ManifestSplit> split;
        if (splitting) {
            std::string why;
            bool stopped = false;
            split = cluster::PlanSplitRow(processing, *splitting, row, *steps, &why, &stopped);
            if (stopped) return Refuse("stopped before the batch was submitted");
            if (!why.empty()) std::cerr << rows[r].cells[core::kFileName] << ": " << why << "\n";
            if (split) ++splitRows;
        }
        manifest.rows.push_back({rows[r], std::move(*steps), std::move(split)});
    }
    auto text = cluster::ManifestJson(manifest, &problem);
    const std::string manifestPath = cluster::JobFile(folder, cluster::job_files::kManifest);
    const std::string script = cluster::JobFile(folder, cluster::job_files::kTaskScript);
    made.AddFile(manifestPath);
    made.AddFile(script);
    made.AddFile(cluster::JobFile(folder, cluster::job_files::kJobRecord));
    if (!text || !cluster::WriteFileAtomically(manifestPath, *text, &problem) ||
        !cluster::WriteFileAtomically(script, kTaskScript, &problem)) {
        return Refuse(problem);
    }
    std::error_code modeError;
    fs::permissions(script,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    modeError);

    std::vector<int> all(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) all[r] = static_cast<int>(r);
    if (!SubmitRows(folder, manifest, all, record, &problem)) return Refuse(problem);
    made.Keep();

    std::string ids;
    for (const auto& array : record.arrays) ids += (ids.empty() ? "" : ",") + array.jobId;
    if (json) {
        std::cout << "{\"jobId\":" << JsonString(ids) << ",\"jobDir\":" << JsonString(folder)
                  << ",\"rows\":" << rows.size() << "}\n";
    } else {
        std::cout << "job " << ids << "\nfolder " << folder << "\n";
    }
    std::cerr << "submitted " << rows.size() << " rows";
    if (splitRows > 0) {
        std::cerr << " (" << splitRows << " split into segments, each with a join task)";
    } else if (record.arrays.size() > 1) {
        std::cerr << " as " << record.arrays.size() << " arrays";
    }
    std::cerr << "; follow them with: vantaro-cli slurm-status " << ShellWord(folder)
              << " --wait\n";
    return kExitAllDone;
}

}  // namespace vantaro::cli
