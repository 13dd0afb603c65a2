/*
 * Wraps the Slurm client commands: it builds sbatch argument vectors for array submissions, runs
 * scontrol, sinfo, squeue, sacct and scancel as child processes, and parses their text into
 * limits, job ids and task states. RunSlurmCommand is the one path to Slurm; MaxArraySize,
 * LargestNodeCpus, ArrayTaskStates and CancelJobs call it and read its result. SbatchArguments
 * puts together ArrayIndexList, SlurmLiteralPath and DependencyArguments. ArrayTaskStates asks
 * squeue first and turns to sacct only when the controller lists fewer tasks than expected,
 * keeping squeue's answer for any task both report.
 */
#include "cluster/slurm_commands.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "core/paths.h"
#include "platform/process.h"

namespace vantaro::cluster {

// `started` is false only when Spawn fails, and then `message` carries Spawn's error. Otherwise
// all output is read, the exit code is taken, and `message` is filled only for a non-zero exit, so
// a command that exited 0 has an empty message.
SlurmCommandResult RunSlurmCommand(const std::vector<std::string>& argv) {
    SlurmCommandResult result;
    std::string error;
    auto child = platform::ChildProcess::Spawn(argv, {}, &error);
    if (!child) {
        result.message = argv[0] + " could not be started (" + error +
                         "): the Slurm client commands must be installed and on PATH "
                         "(Debian: slurm-client)";
        return result;
    }
    result.started = true;
    char buffer[4096];
    // The loop ends when Read returns 0 or a negative value, and only then is the child waited
    // for.
    for (long n; (n = child->Read(buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    result.exitCode = child->Wait();
    if (result.exitCode != 0) {
        result.message = argv[0] + " failed (exit " + std::to_string(result.exitCode) + ")";
        // Trailing newlines of the output are trimmed so the message reads as one line, e.g.
        // "sbatch failed (exit 1): <first lines of output>".
        if (!result.output.empty()) result.message += ": " + result.output;
        while (!result.message.empty() && result.message.back() == '\n') result.message.pop_back();
    }
    return result;
}

// Each '%' is doubled so Slurm reads it as a literal percent sign and not as a pattern:
// "/jobs/50%" becomes "/jobs/50%%".
std::string SlurmLiteralPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// The vector is taken by value so sorting and dropping duplicates leave the caller's copy
// untouched. Example: {9,0,1,2,7,10,2} becomes {0,1,2,7,9,10} and then "0-2,7,9-10". An empty
// vector gives an empty string.
std::string ArrayIndexList(std::vector<int> taskIds) {
    std::sort(taskIds.begin(), taskIds.end());
    taskIds.erase(std::unique(taskIds.begin(), taskIds.end()), taskIds.end());
    std::string spec;
    for (std::size_t i = 0; i < taskIds.size();) {
        std::size_t j = i;
        while (j + 1 < taskIds.size() && taskIds[j + 1] == taskIds[j] + 1) ++j;
        if (!spec.empty()) spec += ",";
        spec += std::to_string(taskIds[i]);
        if (j > i) spec += "-" + std::to_string(taskIds[j]);
        i = j + 1;
    }
    return spec;
}

// Order matters to sbatch: every option comes before the script, and whatever follows the script
// is handed to the script itself.
std::vector<std::string> SbatchArguments(const ArraySubmission& s) {
    std::string array = "--array=" + ArrayIndexList(s.taskIds);
    // A limit such as 4 gives "--array=0-9%4", so at most 4 tasks run at once; 0 or less adds no
    // limit.
    if (s.maxParallel > 0) array += "%" + std::to_string(s.maxParallel);
    // Only the job folder part of the log path is escaped, so logName keeps its own patterns such
    // as %a.
    std::vector<std::string> argv = {
        "sbatch",
        "--parsable",
        "--job-name=" + s.jobName,
        array,
        "--chdir=" + s.jobFolder,
        "--output=" + SlurmLiteralPath(core::JoinPath(s.jobFolder, "logs")) + "/" + s.logName,
        // A task run again (requeued, resumed) adds to its log: the earlier attempt's lines
        // say why it was run again.
        "--open-mode=append",
    };
    if (s.cpusPerTask > 0) argv.push_back("--cpus-per-task=" + std::to_string(s.cpusPerTask));
    if (!s.partition.empty()) argv.push_back("--partition=" + s.partition);
    // Empty when afterOk is empty, so no dependency options are added.
    const auto dependency = DependencyArguments(s.afterOk);
    argv.insert(argv.end(), dependency.begin(), dependency.end());
    argv.insert(argv.end(), s.extraArguments.begin(), s.extraArguments.end());
    argv.push_back(s.taskScript);
    argv.insert(argv.end(), s.scriptArguments.begin(), s.scriptArguments.end());
    return argv;
}

// Example: {"12","13"} gives "--dependency=afterok:12:13" and "--kill-on-invalid-dep=yes".
std::vector<std::string> DependencyArguments(const std::vector<std::string>& jobIds) {
    if (jobIds.empty()) return {};
    std::string after = "--dependency=afterok";
    for (const auto& id : jobIds) after += ":" + id;
    return {after, "--kill-on-invalid-dep=yes"};
}

// Groups adjacent rows that round down to the same multiple of the limit, so rows of one block
// have to sit next to each other (for example, sorted). With limit 1000, the rows {5, 999, 1000,
// 2500} give parts 0:[5,999], 1000:[1000] and 2000:[2500]. Each task id row - firstRow then stays
// below the limit. A limit of 0 or less is treated as 1.
std::vector<ArrayPart> SplitIntoArrays(const std::vector<int>& rows, int maxArraySize) {
    std::vector<ArrayPart> parts;
    const int limit = std::max(1, maxArraySize);
    for (int row : rows) {
        const int first = row / limit * limit;
        if (parts.empty() || parts.back().firstRow != first) parts.push_back({first, {}});
        parts.back().rows.push_back(row);
    }
    return parts;
}

// Looks at lines that start with "MaxArraySize", e.g. "MaxArraySize = 1001" gives 1001. A line
// with no '=', or with a value that is not a positive integer, is passed over, and the first
// usable value wins.
std::optional<int> ParseMaxArraySize(const std::string& configuration) {
    std::istringstream lines(configuration);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("MaxArraySize", 0) != 0) continue;
        auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::istringstream value(line.substr(equals + 1));
        int size = 0;
        if (value >> size && size > 0) return size;
    }
    return std::nullopt;
}

std::optional<int> MaxArraySize() {
    auto config = RunSlurmCommand({"scontrol", "show", "config"});
    // Nothing when scontrol could not start or exited non-zero.
    if (!config.started || config.exitCode != 0) return std::nullopt;
    return ParseMaxArraySize(config.output);
}

// Reads one CPU count per line of sinfo's %c output and keeps the largest positive one. Reading
// stops at the first token that does not parse as an integer.
std::optional<int> LargestNodeCpus(const std::string& partition) {
    std::vector<std::string> argv = {"sinfo", "--noheader", "--format=%c"};
    if (!partition.empty()) argv.push_back("--partition=" + partition);
    auto info = RunSlurmCommand(argv);
    if (!info.started || info.exitCode != 0) return std::nullopt;
    std::istringstream lines(info.output);
    std::optional<int> largest;
    for (int cpus; lines >> cpus;) {
        if (cpus > 0 && (!largest || cpus > *largest)) largest = cpus;
    }
    return largest;
}

std::optional<std::string> UnusableJobFolder(const std::string& path) {
    if (path.find('\\') != std::string::npos) {
        return "the job folder's path holds a backslash, which Slurm's log file patterns cannot "
               "carry (every task would fail before its row starts); choose another with "
               "--job-dir: " +
               path;
    }
    return std::nullopt;
}

// Keeps the last line whose part before ';' is only digits, so warning lines printed before the id
// are skipped. For example, "12345;main" gives "12345".
std::optional<std::string> ParsableJobId(const std::string& output) {
    std::istringstream lines(output);
    std::optional<std::string> id;
    for (std::string line; std::getline(lines, line);) {
        // "JOBID" or "JOBID;CLUSTER"; warnings may come before it.
        std::string first = line.substr(0, line.find(';'));
        while (!first.empty() && std::isspace(static_cast<unsigned char>(first.back())))
            first.pop_back();
        if (!first.empty() && first.find_first_not_of("0123456789") == std::string::npos) {
            id = first;
        }
    }
    return id;
}

namespace {

// At most 9 digits and no sign, so std::stoi cannot throw or overflow an int.
bool ParseNumber(const std::string& text, int* value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::stoi(text);
    return true;
}

// "3", "[3-5%2]", "[1,4-6]": every task index the text stands for.
std::vector<int> TaskIndexes(std::string text) {
    std::vector<int> indexes;
    if (!text.empty() && text.front() == '[') {
        text = text.substr(1, text.find(']') - 1);
        text = text.substr(0, text.find('%'));
    }
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');) {
        auto dash = part.find('-');
        int from = 0, to = 0;
        if (dash == std::string::npos) {
            if (ParseNumber(part, &from)) indexes.push_back(from);
        } else if (ParseNumber(part.substr(0, dash), &from) &&
                   ParseNumber(part.substr(dash + 1), &to) && to - from < 1000000) {
            for (int i = from; i <= to; ++i) indexes.push_back(i);
        }
    }
    return indexes;
}

}  // namespace

// Example: "12_3|RUNNING|node1" sets states["12"][3] = {"RUNNING", "node1"}. Lines with fewer than
// two fields, or without a task id, are skipped. If a task appears again, the later line
// overwrites the earlier one.
TaskStates ParseTaskStates(const std::string& output) {
    TaskStates states;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Drops the carriage return of CRLF output so it does not end up inside the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
        if (fields.size() < 2) continue;
        const std::string& id = fields[0];
        // sacct: "CANCELLED by 0"; only the state itself counts.
        std::string state = fields[1].substr(0, fields[1].find(' '));
        auto underscore = id.find('_');
        // sacct lists a task's steps too ("12_3.batch"); the task's own line is enough.
        if (underscore == std::string::npos || id.find('.') != std::string::npos || state.empty()) {
            continue;
        }
        std::string node = fields.size() > 2 ? fields[2] : std::string();
        // squeue prints a reason in parentheses, or "None assigned", for a task without a node;
        // both are stored as an empty node.
        if (node == "None assigned" || node.rfind("(", 0) == 0) node.clear();
        for (int index : TaskIndexes(id.substr(underscore + 1))) {
            states[id.substr(0, underscore)][index] = {state, node};
        }
    }
    return states;
}

// Any state not in this list counts as ended, including COMPLETED, FAILED, CANCELLED, TIMEOUT and
// unknown names.
bool IsActiveState(const std::string& state) {
    for (const char* active :
         {"PENDING", "RUNNING", "CONFIGURING", "COMPLETING", "REQUEUED", "REQUEUE_FED",
          "REQUEUE_HOLD", "RESIZING", "RESV_DEL_HOLD", "REVOKED", "SIGNALING", "SPECIAL_EXIT",
          "STAGE_OUT", "STOPPED", "SUSPENDED"}) {
        if (state == active) return true;
    }
    return false;
}

std::optional<TaskStates> ArrayTaskStates(const std::vector<std::string>& jobIds, std::size_t tasks,
                                          std::string* message) {
    // Joins the ids with commas, e.g. {"12","13"} gives "12,13", so all jobs are asked in one
    // command.
    std::string jobs;
    for (const auto& id : jobIds) jobs += (jobs.empty() ? "" : ",") + id;
    TaskStates states;
    auto queue = RunSlurmCommand(
        {"squeue", "--noheader", "--array", "--states=all", "--jobs=" + jobs, "--format=%i|%T|%N"});
    // squeue refuses a job id that the controller has already forgotten: an answer all the same.
    const bool queueAnswered =
        queue.started &&
        (queue.exitCode == 0 || queue.output.find("Invalid job id") != std::string::npos);
    // A refused id ("Invalid job id") gives no states from squeue, but it still counts as an
    // answer below.
    if (queue.started && queue.exitCode == 0) states = ParseTaskStates(queue.output);
    std::size_t known = 0;
    for (const auto& job : states) known += job.second.size();
    // squeue alone is enough once it names at least `tasks` tasks across all jobs; otherwise sacct
    // fills in the rest.
    if (queue.started && queue.exitCode == 0 && known >= tasks) return states;
    // The controller forgets ended tasks after a while; accounting, where it is on, remembers.
    auto accounting = RunSlurmCommand({"sacct", "--noheader", "--parsable2", "--allocations",
                                       "--jobs=" + jobs, "--format=JobID,State,NodeList"});
    if (accounting.started && accounting.exitCode == 0) {
        // emplace leaves any task that squeue already reported unchanged; sacct only adds tasks
        // the controller no longer lists.
        for (const auto& [job, tasks] : ParseTaskStates(accounting.output)) {
            for (const auto& [index, state] : tasks) states[job].emplace(index, state);
        }
    }
    // Nothing only when squeue did not answer and sacct failed too. The message comes from
    // squeue's result, even when sacct also failed.
    if (!queueAnswered && !(accounting.started && accounting.exitCode == 0)) {
        if (message) *message = queue.message;
        return std::nullopt;
    }
    return states;
}

SlurmCommandResult CancelJobs(const std::vector<std::string>& jobIds) {
    // All ids go into one scancel call.
    std::vector<std::string> argv = {"scancel"};
    argv.insert(argv.end(), jobIds.begin(), jobIds.end());
    return RunSlurmCommand(argv);
}

}  // namespace vantaro::cluster
