#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/output_plan.h"
#include "core/processing_list.h"

namespace vantaro::cluster {

// One tool run of a row. argv[0] names the tool only by its role: the node that runs the row
// puts its own tool there, so no path of the submitting machine reaches a node.
struct ManifestStep {
    std::vector<std::string> argv;
    // Where the step's result goes and which argument names it; the node writes it under a
    // temporary name and renames it to this path when the step succeeded.
    std::string output;
    std::size_t outputArgument = 0;
    // An intermediate result that a later step of the row reads and that is removed after it.
    bool intermediate = false;
    // The row's result: whether the batch's plan looked at its name, and the file it found there
    // (nothing when the name was free), the only file the result may replace. A step of a
    // manifest written before plans were carried replaces what it finds, as it always did.
    bool planned = false;
    std::optional<core::FileId> replaceable;
    // A step of an effect chain: how the row's note names it, and what the steps after it read in
    // place of its result when it fails before any step of the row has succeeded (the earlier
    // result or the source). A failed step with a name is passed over, as in a local chain; one
    // without (a step of an older manifest) ends the row.
    std::string name;
    std::string standIn;
    // The result is as long as the step's input (false for a time slice of it).
    bool keepsLength = true;
};

// A row encoded in time slices by tasks of their own: each segment step writes a hidden file of
// the job folder, the sound step (when the row takes sound) another, and the row's own step
// joins them, through the concat list `list` that its task writes, into the row's output.
struct ManifestSplit {
    std::vector<ManifestStep> segments;
    std::optional<ManifestStep> sound;
    std::string list;
};

struct ManifestRow {
    core::ProcessingTask task;
    std::vector<ManifestStep> steps;
    std::optional<ManifestSplit> split = std::nullopt;
};

// A batch described for machines other than this one: the operation and the options it was
// given, and every row with its cells and its steps.
struct BatchManifest {
    std::string operation;
    std::map<std::string, std::string> options;
    std::vector<ManifestRow> rows;
};

inline constexpr const char* kToolPlaceholder = "ffmpeg";

// The manifest as JSON text (nothing when a text in it is not UTF-8), and back (nothing when the
// text is not a manifest); error says why.
std::optional<std::string> ManifestJson(const BatchManifest& manifest, std::string* error);
std::optional<BatchManifest> ParseManifest(const std::string& json, std::string* error);

// Reads and writes whole files; a file is written under a temporary name and then renamed, so a
// reader on another machine never sees half of it.
std::optional<std::string> ReadWholeFile(const std::string& path);
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);

std::optional<BatchManifest> ReadManifest(const std::string& path, std::string* error);

}  // namespace vantaro::cluster
