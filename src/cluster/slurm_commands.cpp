#include "cluster/slurm_commands.h"

#include <cctype>
#include <sstream>

#include "core/paths.h"
#include "platform/process.h"

namespace vantaro::cluster {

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
    for (long n; (n = child->Read(buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    result.exitCode = child->Wait();
    if (result.exitCode != 0) {
        result.message = argv[0] + " failed (exit " + std::to_string(result.exitCode) + ")";
        if (!result.output.empty()) result.message += ": " + result.output;
        while (!result.message.empty() && result.message.back() == '\n') result.message.pop_back();
    }
    return result;
}

std::string SlurmLiteralPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

std::vector<std::string> SbatchArguments(const ArraySubmission& s) {
    std::string array = "--array=0-" + std::to_string(s.tasks - 1);
    if (s.maxParallel > 0) array += "%" + std::to_string(s.maxParallel);
    std::vector<std::string> argv = {
        "sbatch",
        "--parsable",
        "--job-name=" + s.jobName,
        array,
        "--chdir=" + s.jobFolder,
        "--output=" + SlurmLiteralPath(core::JoinPath(s.jobFolder, "logs")) + "/task-%a.log",
    };
    if (!s.partition.empty()) argv.push_back("--partition=" + s.partition);
    argv.insert(argv.end(), s.extraArguments.begin(), s.extraArguments.end());
    argv.push_back(s.taskScript);
    argv.insert(argv.end(), s.scriptArguments.begin(), s.scriptArguments.end());
    return argv;
}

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

std::map<int, std::string> ParseTaskStates(const std::string& output) {
    std::map<int, std::string> states;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        auto bar = line.find('|');
        if (bar == std::string::npos) continue;
        std::string task = line.substr(0, bar);
        std::string state = line.substr(bar + 1);
        // sacct: "CANCELLED by 0"; only the state itself counts.
        state = state.substr(0, state.find_first_of(" \r"));
        if (auto underscore = task.find('_'); underscore != std::string::npos) {
            task = task.substr(underscore + 1);
        }
        // sacct lists a task's steps too ("12_3.batch"); the task's own line is enough.
        if (task.find('.') != std::string::npos || state.empty()) continue;
        for (int index : TaskIndexes(task)) states[index] = state;
    }
    return states;
}

bool IsActiveState(const std::string& state) {
    for (const char* active :
         {"PENDING", "RUNNING", "CONFIGURING", "COMPLETING", "REQUEUED", "REQUEUE_FED",
          "REQUEUE_HOLD", "RESIZING", "RESV_DEL_HOLD", "REVOKED", "SIGNALING", "SPECIAL_EXIT",
          "STAGE_OUT", "STOPPED", "SUSPENDED"}) {
        if (state == active) return true;
    }
    return false;
}

std::optional<std::map<int, std::string>> ArrayTaskStates(const std::string& jobId,
                                                          std::string* message) {
    std::map<int, std::string> states;
    auto queue = RunSlurmCommand(
        {"squeue", "--noheader", "--array", "--states=all", "--jobs=" + jobId, "--format=%K|%T"});
    // squeue refuses a job id that the controller has already forgotten: an answer all the same.
    const bool queueAnswered =
        queue.started &&
        (queue.exitCode == 0 || queue.output.find("Invalid job id") != std::string::npos);
    if (queue.started && queue.exitCode == 0) states = ParseTaskStates(queue.output);
    // The controller forgets ended tasks after a while; accounting, where it is on, remembers.
    auto accounting = RunSlurmCommand({"sacct", "--noheader", "--parsable2", "--allocations",
                                       "--jobs=" + jobId, "--format=JobID,State"});
    if (accounting.started && accounting.exitCode == 0) {
        for (const auto& [index, state] : ParseTaskStates(accounting.output)) {
            states.emplace(index, state);
        }
    }
    if (!queueAnswered && !(accounting.started && accounting.exitCode == 0)) {
        if (message) *message = queue.message;
        return std::nullopt;
    }
    return states;
}

SlurmCommandResult CancelJob(const std::string& jobId) {
    return RunSlurmCommand({"scancel", jobId});
}

}  // namespace vantaro::cluster
