#pragma once

#include <optional>
#include <string>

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
    core::ProcessingTask task;
    bool ended = false;
    std::string reason;
    std::string node;
};

std::string RowResultPath(const std::string& jobFolder, int index);
bool WriteRowResult(const std::string& jobFolder, const RowResult& result, std::string* error);
std::optional<RowResult> ReadRowResult(const std::string& jobFolder, int index);

// The Slurm job that runs the batch, recorded when it was accepted.
std::optional<std::string> ReadJobId(const std::string& jobFolder);
bool WriteJobId(const std::string& jobFolder, const std::string& jobId, int tasks,
                std::string* error);

}  // namespace vantaro::cluster
