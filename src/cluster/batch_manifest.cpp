#include "cluster/batch_manifest.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "cluster/file_id_json.h"
#include "platform/file_system.h"

namespace vantaro::cluster {

using nlohmann::json;

namespace {

constexpr int kManifestVersion = 1;

json CellsJson(const core::ProcessingTask& task) {
    json cells = json::object();
    for (int c = 0; c < core::kColumnCount; ++c) {
        cells[std::string(core::kColumnHeaders[c])] = task.cells[c];
    }
    return cells;
}

// A manifest entry that parses but does not describe what the nodes can run.
class NotRunnable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

json StepJson(const ManifestStep& step) {
    json entry = {{"argv", step.argv},
                  {"output", step.output},
                  {"outputArgument", step.outputArgument},
                  {"intermediate", step.intermediate}};
    if (step.planned) entry["replaces"] = FileIdJson(step.replaceable);
    if (!step.name.empty()) {
        entry["name"] = step.name;
        entry["standIn"] = step.standIn;
    }
    if (!step.keepsLength) entry["keepsLength"] = false;
    return entry;
}

// Throws json's exception when the entry is not a step, NotRunnable when its output argument is
// not one of its arguments.
ManifestStep StepOf(const json& s) {
    ManifestStep step;
    step.argv = s.at("argv").get<std::vector<std::string>>();
    step.output = s.at("output").get<std::string>();
    step.outputArgument = s.at("outputArgument").get<std::size_t>();
    step.intermediate = s.value("intermediate", false);
    step.name = s.value("name", "");
    step.standIn = s.value("standIn", "");
    step.keepsLength = s.value("keepsLength", true);
    if (s.contains("replaces")) {
        step.planned = true;
        step.replaceable = FileIdOf(s.at("replaces"));
    }
    if (step.argv.empty() || step.outputArgument >= step.argv.size()) {
        throw NotRunnable("a step names no output argument");
    }
    return step;
}

}  // namespace

std::optional<std::string> ManifestJson(const BatchManifest& manifest, std::string* error) {
    json rows = json::array();
    for (const auto& row : manifest.rows) {
        json steps = json::array();
        for (const auto& step : row.steps) steps.push_back(StepJson(step));
        json entry = {{"cells", CellsJson(row.task)}, {"steps", steps}};
        if (row.split) {
            json segments = json::array();
            for (const auto& step : row.split->segments) segments.push_back(StepJson(step));
            entry["split"] = {{"segments", segments},
                              {"sound", row.split->sound ? StepJson(*row.split->sound) : json()},
                              {"list", row.split->list}};
        }
        rows.push_back(std::move(entry));
    }
    json document = {{"version", kManifestVersion},
                     {"operation", manifest.operation},
                     {"options", manifest.options},
                     {"rows", rows}};
    try {
        return document.dump(1) + "\n";
    } catch (const json::exception& e) {
        // JSON carries only UTF-8; a path with other bytes (a name from an old disk) could not
        // reach the node unchanged.
        if (error) *error = std::string("a path or option is not valid UTF-8: ") + e.what();
        return std::nullopt;
    }
}

std::optional<BatchManifest> ParseManifest(const std::string& text, std::string* error) {
    try {
        json document = json::parse(text);
        if (document.value("version", 0) != kManifestVersion) {
            if (error) *error = "not a batch manifest of this version";
            return std::nullopt;
        }
        BatchManifest manifest;
        manifest.operation = document.at("operation").get<std::string>();
        manifest.options = document.at("options").get<std::map<std::string, std::string>>();
        for (const auto& r : document.at("rows")) {
            ManifestRow row;
            const json& cells = r.at("cells");
            for (int c = 0; c < core::kColumnCount; ++c) {
                row.task.cells[c] = cells.value(std::string(core::kColumnHeaders[c]), "");
            }
            for (const auto& s : r.at("steps")) row.steps.push_back(StepOf(s));
            if (r.contains("split")) {
                const json& split = r.at("split");
                ManifestSplit parts;
                for (const auto& s : split.at("segments")) parts.segments.push_back(StepOf(s));
                if (!split.at("sound").is_null()) parts.sound = StepOf(split.at("sound"));
                parts.list = split.at("list").get<std::string>();
                // The join is the row's one step; a split without segments is none.
                if (parts.segments.size() < 2 || row.steps.size() != 1) {
                    throw NotRunnable("a split row is not two segments and a join");
                }
                row.split = std::move(parts);
            }
            manifest.rows.push_back(std::move(row));
        }
        return manifest;
    } catch (const json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    } catch (const NotRunnable& e) {
        if (error) *error = e.what();
        return std::nullopt;
    } catch (const std::logic_error&) {  // a number of a file's identity that is not one
        if (error) *error = "a planned file's identity is not a number";
        return std::nullopt;
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path final(path);
    // Hidden, and unique per writer: two tasks of a re-queued row may overlap.
    const fs::path temporary = final.parent_path() / ("." + final.filename().string() + "." +
                                                      std::to_string(platform::CurrentProcessId()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + temporary.string();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code renameError;
    fs::rename(temporary, final, renameError);
    if (renameError) {
        if (error) *error = "cannot rename to " + path + ": " + renameError.message();
        fs::remove(temporary, renameError);
        return false;
    }
    return true;
}

std::optional<BatchManifest> ReadManifest(const std::string& path, std::string* error) {
    auto text = ReadWholeFile(path);
    if (!text) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return ParseManifest(*text, error);
}

}  // namespace vantaro::cluster
