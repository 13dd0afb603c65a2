#include "cluster/job_folder.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cluster/batch_manifest.h"
#include "core/paths.h"

namespace vantaro::cluster {

using nlohmann::json;

std::string JobFile(const std::string& jobFolder, const char* name) {
    return core::JoinPath(jobFolder, name);
}

std::string JobFolderOf(const std::string& manifestPath) {
    return std::filesystem::path(manifestPath).parent_path().string();
}

std::string RowResultPath(const std::string& jobFolder, int index) {
    return core::JoinPath(JobFile(jobFolder, job_files::kResults),
                          "row-" + std::to_string(index) + ".json");
}

bool WriteRowResult(const std::string& jobFolder, const RowResult& result, std::string* error) {
    json cells = json::object();
    for (int c = 0; c < core::kColumnCount; ++c) {
        cells[std::string(core::kColumnHeaders[c])] = result.task.cells[c];
    }
    json document = {{"index", result.index},
                     {"cells", cells},
                     {"ended", result.ended},
                     {"reason", result.reason},
                     {"node", result.node}};
    // Tool output copied into a cell may hold bytes that are not UTF-8; the cells are for
    // showing, so those bytes are replaced rather than losing the row's result.
    return WriteFileAtomically(RowResultPath(jobFolder, result.index),
                               document.dump(1, ' ', false, json::error_handler_t::replace) + "\n",
                               error);
}

std::optional<RowResult> ReadRowResult(const std::string& jobFolder, int index) {
    auto text = ReadWholeFile(RowResultPath(jobFolder, index));
    if (!text) return std::nullopt;
    try {
        json document = json::parse(*text);
        RowResult result;
        result.index = document.at("index").get<int>();
        const json& cells = document.at("cells");
        for (int c = 0; c < core::kColumnCount; ++c) {
            result.task.cells[c] = cells.value(std::string(core::kColumnHeaders[c]), "");
        }
        result.ended = document.value("ended", false);
        result.reason = document.value("reason", "");
        result.node = document.value("node", "");
        if (result.index != index) return std::nullopt;
        return result;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> ReadJobId(const std::string& jobFolder) {
    auto text = ReadWholeFile(JobFile(jobFolder, job_files::kJobRecord));
    if (!text) return std::nullopt;
    try {
        auto id = json::parse(*text).at("jobId").get<std::string>();
        if (id.empty()) return std::nullopt;
        return id;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

bool WriteJobId(const std::string& jobFolder, const std::string& jobId, int tasks,
                std::string* error) {
    json document = {{"jobId", jobId}, {"tasks", tasks}};
    return WriteFileAtomically(JobFile(jobFolder, job_files::kJobRecord), document.dump(1) + "\n",
                               error);
}

}  // namespace vantaro::cluster
