#include "cluster/job_folder.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "cluster/batch_manifest.h"
#include "cluster/file_id_json.h"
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

std::string SegmentResultPath(const std::string& jobFolder, int index, int segment) {
    return core::JoinPath(
        JobFile(jobFolder, job_files::kResults),
        "row-" + std::to_string(index) + "-segment-" + std::to_string(segment) + ".json");
}

namespace {

std::optional<RowResult> ReadResultFile(const std::string& path, int index, int segment) {
    auto text = ReadWholeFile(path);
    if (!text) return std::nullopt;
    try {
        json document = json::parse(*text);
        RowResult result;
        result.index = document.at("index").get<int>();
        result.segment = document.value("segment", -1);
        const json& cells = document.at("cells");
        for (int c = 0; c < core::kColumnCount; ++c) {
            result.task.cells[c] = cells.value(std::string(core::kColumnHeaders[c]), "");
        }
        result.ended = document.value("ended", false);
        result.reason = document.value("reason", "");
        result.node = document.value("node", "");
        result.staging = document.value("staging", std::vector<std::string>{});
        result.output = document.value("output", "");
        if (document.contains("written")) result.written = FileIdOf(document.at("written"));
        if (result.index != index || result.segment != segment) return std::nullopt;
        return result;
    } catch (const json::exception&) {
        return std::nullopt;
    } catch (const std::logic_error&) {  // a file's identity that is not a number
        return std::nullopt;
    }
}

}  // namespace

bool WriteRowResult(const std::string& jobFolder, const RowResult& result, std::string* error) {
    json cells = json::object();
    for (int c = 0; c < core::kColumnCount; ++c) {
        cells[std::string(core::kColumnHeaders[c])] = result.task.cells[c];
    }
    json document = {{"index", result.index},   {"cells", cells},
                     {"ended", result.ended},   {"reason", result.reason},
                     {"node", result.node},     {"staging", result.staging},
                     {"output", result.output}, {"written", FileIdJson(result.written)}};
    if (result.segment >= 0) document["segment"] = result.segment;
    const std::string path = result.segment >= 0
                                 ? SegmentResultPath(jobFolder, result.index, result.segment)
                                 : RowResultPath(jobFolder, result.index);
    // Tool output copied into a cell may hold bytes that are not UTF-8; the cells are for
    // showing, so those bytes are replaced rather than losing the row's result.
    return WriteFileAtomically(
        path, document.dump(1, ' ', false, json::error_handler_t::replace) + "\n", error);
}

std::optional<RowResult> ReadRowResult(const std::string& jobFolder, int index) {
    return ReadResultFile(RowResultPath(jobFolder, index), index, -1);
}

std::optional<RowResult> ReadSegmentResult(const std::string& jobFolder, int index, int segment) {
    return ReadResultFile(SegmentResultPath(jobFolder, index, segment), index, segment);
}

const SubmittedArray* JobRecord::ArrayOf(int row) const {
    for (auto array = arrays.rbegin(); array != arrays.rend(); ++array) {
        if (std::find(array->rows.begin(), array->rows.end(), row) != array->rows.end()) {
            return &*array;
        }
    }
    return nullptr;
}

const SegmentArray* JobRecord::SegmentArrayOf(int row, int task) const {
    for (auto array = segmentArrays.rbegin(); array != segmentArrays.rend(); ++array) {
        if (array->row == row &&
            std::find(array->tasks.begin(), array->tasks.end(), task) != array->tasks.end()) {
            return &*array;
        }
    }
    return nullptr;
}

std::vector<std::string> JobRecord::JobIds() const {
    std::vector<std::string> ids;
    for (const auto& array : arrays) ids.push_back(array.jobId);
    for (const auto& array : segmentArrays) ids.push_back(array.jobId);
    return ids;
}

std::size_t JobRecord::Tasks() const {
    std::size_t tasks = 0;
    for (const auto& array : arrays) tasks += array.rows.size();
    for (const auto& array : segmentArrays) tasks += array.tasks.size();
    return tasks;
}

std::optional<JobRecord> ReadJobRecord(const std::string& jobFolder, std::string* error) {
    const std::string path = JobFile(jobFolder, job_files::kJobRecord);
    auto text = ReadWholeFile(path);
    if (!text) {
        if (error) *error = "no Slurm job is recorded in " + jobFolder;
        return std::nullopt;
    }
    try {
        json document = json::parse(*text);
        JobRecord record;
        if (document.contains("jobId")) {
            // A batch submitted before batches could span several arrays: one array, all rows.
            SubmittedArray array;
            array.jobId = document.at("jobId").get<std::string>();
            const int tasks = document.value("tasks", 0);
            for (int r = 0; r < tasks; ++r) array.rows.push_back(r);
            record.arrays.push_back(std::move(array));
        }
        if (document.contains("arrays")) {
            for (const auto& a : document.at("arrays")) {
                record.arrays.push_back({a.at("jobId").get<std::string>(),
                                         a.at("firstRow").get<int>(),
                                         a.at("rows").get<std::vector<int>>()});
            }
        }
        if (document.contains("segmentArrays")) {
            for (const auto& a : document.at("segmentArrays")) {
                SegmentArray array{a.at("jobId").get<std::string>(), a.at("row").get<int>(),
                                   a.at("tasks").get<std::vector<int>>(), a.value("firstTask", 0)};
                for (int task : array.tasks) {
                    if (task < array.firstTask) {
                        throw std::invalid_argument("a segment task before its array's first");
                    }
                }
                record.segmentArrays.push_back(std::move(array));
            }
        }
        if (document.contains("submission")) {
            const json& o = document.at("submission");
            record.options.program = o.value("program", "");
            record.options.partition = o.value("partition", "");
            record.options.maxParallel = o.value("maxParallel", 0);
            record.options.cpusPerTask = o.value("cpusPerTask", 0);
            record.options.sbatchArguments = o.value("sbatchArguments", std::vector<std::string>{});
        }
        for (const auto& array : record.arrays) {
            if (array.jobId.empty()) throw std::invalid_argument("an array without a job id");
        }
        for (const auto& array : record.segmentArrays) {
            if (array.jobId.empty()) throw std::invalid_argument("an array without a job id");
        }
        if (record.arrays.empty()) throw std::invalid_argument("no array");
        return record;
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return std::nullopt;
    }
}

bool WriteJobRecord(const std::string& jobFolder, const JobRecord& record, std::string* error) {
    json arrays = json::array();
    for (const auto& array : record.arrays) {
        arrays.push_back(
            {{"jobId", array.jobId}, {"firstRow", array.firstRow}, {"rows", array.rows}});
    }
    json segmentArrays = json::array();
    for (const auto& array : record.segmentArrays) {
        segmentArrays.push_back({{"jobId", array.jobId},
                                 {"row", array.row},
                                 {"tasks", array.tasks},
                                 {"firstTask", array.firstTask}});
    }
    const auto& o = record.options;
    json document = {{"arrays", arrays},
                     {"segmentArrays", segmentArrays},
                     {"submission",
                      {{"program", o.program},
                       {"partition", o.partition},
                       {"maxParallel", o.maxParallel},
                       {"cpusPerTask", o.cpusPerTask},
                       {"sbatchArguments", o.sbatchArguments}}}};
    return WriteFileAtomically(JobFile(jobFolder, job_files::kJobRecord), document.dump(1) + "\n",
                               error);
}

}  // namespace vantaro::cluster
