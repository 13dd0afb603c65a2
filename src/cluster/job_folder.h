#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/output_plan.h"
#include "core/processing_list.h"

namespace vantaro::cluster {

// The files of one batch in its job folder, a folder that every node can read and write.
namespace job_files {
inline constexpr const char* kManifest = "manifest.json";
inline constexpr const char* kJobRecord = "slurm-job.json";
inline constexpr const char* kTaskScript = "run-task.sh";
inline constexpr const char* kCancelled = "cancelled";
inline constexpr const char* kResults = "results";
inline constexpr const char* kLogs = "logs";
}  // namespace job_files

std::string JobFile(const std::string& jobFolder, const char* name);
// The folder that holds a manifest.
std::string JobFolderOf(const std::string& manifestPath);

// How one row went on its node. A row's file is first written when its task starts (ended
// false) and again when it ends.
struct RowResult {
    int index = 0;
    // A task of a split row's segments' array (see split_row.h); -1: the row's own task.
    int segment = -1;
    core::ProcessingTask task;
    bool ended = false;
    std::string reason;
    std::string node;
    // The hidden files the task is writing: removed by whoever finds the task over without
    // having removed them itself (a task killed outright cannot).
    std::vector<std::string> staging;
    // The row's result as this attempt committed it (empty, nothing: none yet). A later attempt
    // of the row (Slurm runs a task again after a node failure or a preemption, slurm-resume a
    // row that did not end "完成") may replace that file, the batch's own.
    std::string output;
    std::optional<core::FileId> written;
};

std::string RowResultPath(const std::string& jobFolder, int index);
bool WriteRowResult(const std::string& jobFolder, const RowResult& result, std::string* error);
std::optional<RowResult> ReadRowResult(const std::string& jobFolder, int index);
std::string SegmentResultPath(const std::string& jobFolder, int index, int segment);
std::optional<RowResult> ReadSegmentResult(const std::string& jobFolder, int index, int segment);

// One array that Slurm accepted for the batch: array task T runs row firstRow + T, and `rows`
// are the rows it was given. A batch has several when it holds more rows than one array may
// (MaxArraySize), and one more for every slurm-resume.
struct SubmittedArray {
    std::string jobId;
    int firstRow = 0;
    std::vector<int> rows;
};

// How the batch is handed to Slurm, kept so that slurm-resume submits as the first time did.
struct SubmissionOptions {
    std::string program;
    std::string partition;
    int maxParallel = 0;
    int cpusPerTask = 0;
    std::vector<std::string> sbatchArguments;
};

// The array that runs a split row's segments: task T is the row's segment T (or its sound), and
// `tasks` are the ones it was given. A slurm-resume gives the row a new one for the segments that
// have to run again.
struct SegmentArray {
    std::string jobId;
    int row = 0;
    std::vector<int> tasks;
    // The segment task that the array's task 0 runs: a row of more segment tasks than one array
    // may hold (the cluster's MaxArraySize) runs them as several arrays.
    int firstTask = 0;
};

struct JobRecord {
    SubmissionOptions options;
    std::vector<SubmittedArray> arrays;
    std::vector<SegmentArray> segmentArrays;
    // The array that runs a row now: the last one given the row.
    const SubmittedArray* ArrayOf(int row) const;
    // The array that runs a split row's segment task now: the last one given it.
    const SegmentArray* SegmentArrayOf(int row, int task) const;
    // Every job id of the batch, the segments' arrays' too.
    std::vector<std::string> JobIds() const;
    // How many tasks they were given.
    std::size_t Tasks() const;
};

std::optional<JobRecord> ReadJobRecord(const std::string& jobFolder, std::string* error);
bool WriteJobRecord(const std::string& jobFolder, const JobRecord& record, std::string* error);

}  // namespace vantaro::cluster
