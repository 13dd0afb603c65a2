#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "cluster/batch_manifest.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::cluster {

// Runs a row's planned steps, one after another, on row 0 of the context's list (which holds
// the row's cells), through the same step runner and output parser as a local batch. `tool`
// takes the place of the placeholder in every step. Each result is written under a hidden
// temporary name in its folder (real extension last) and renamed to its path only when the step
// succeeded: the tool exited 0 and left a file that is not empty. A failed step of an effect
// chain (a step with a name) is passed over as in a local chain: the steps after it read the last
// good result, and the row ends failed with a note that names the failed steps and the ones its
// result carries. Any other failed step, and a stop, ends the row, keeping the last good
// intermediate result as the row's result (a chain never loses the work before a failed step);
// other intermediate results are removed at the end.
// Returns why the row did not end "完成"; for a row that did, where its result went when
// another program took its planned name after planning (empty when it kept the name).
// Before each step, `staging` (when given) hears every hidden file the row has on disk from then
// on, so that a task killed outright can be cleaned up after by whoever finds it over.
using StagingNotice = std::function<void(const std::vector<std::string>& hidden)>;
// `written` (when given) hears the path the row's result took, once it has one.
// `inspect` (when given) looks at the row's result once its tool succeeded, as a local row's step
// does (core::StepOptions::inspect): a false answer fails the row with the reason it filled.
using ResultInspection = std::function<bool(const std::string& output, std::string& reason)>;
std::string RunPlannedSteps(core::ProcessingContext& context,
                            const std::vector<ManifestStep>& steps, const std::string& tool,
                            const std::atomic<bool>& stopRequested,
                            const StagingNotice& staging = {}, std::string* written = nullptr,
                            const ResultInspection& inspect = {});

}  // namespace vantaro::cluster
