#pragma once

#include <string>
#include <vector>

#include "core/batch_runner.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::operations {

inline constexpr const char* kEffectsFolder = "短视频";

// Before an effects batch: the output folder under the root.
void PrepareEffectsStart(const std::string& outputRoot);

// The effects of one row: every checked recipe, in table order, one tool run each, each reading
// the result of the one before. Check boxes and settings are read when each recipe is reached.
// Recipe 1 always reads the source; any other recipe reads the result of the last step that
// succeeded, or, before any has, a result left by an earlier batch, else the source. A step that
// is stopped or fails is passed over and the chain goes on from the last good result; a row with
// a failed step ends with that step's failure status and a note that names each failed step and
// the steps its result carries.
// The rule above, for every place that plans a chain (here and on a cluster), so that a batch
// gives the same outputs wherever it runs: what recipe `recipe` reads, given the result of the
// last step that succeeded (nullptr before any has) and the row's output when it holds a result
// of an earlier batch (nullptr when not).
const std::string& EffectStepInput(int recipe, const std::string& source,
                                   const std::string* lastGood, const std::string* earlierResult);

// Whether the row's output `ok` holds a result of an earlier batch for a chain to go on from.
bool HoldsEarlierEffectResult(const std::string& ok);

struct EffectRecipe;

// How a row's note names a step of its chain: "第 27 项「添加网格线」".
std::string EffectStepLabel(const EffectRecipe& recipe);

// A step of a chain that failed, and why.
struct FailedEffectStep {
    std::string label;
    std::string reason;
};

// The note of a chain in which steps failed: each failed step with its reason, then the steps
// that the result at `result` carries (empty `result`: no step succeeded).
std::string FailedChainReason(const std::vector<FailedEffectStep>& failed,
                              const std::vector<std::string>& carried, const std::string& result);

core::BatchRunner::Worker EffectChainWorker(core::ProcessingContext& context, std::string tool);

}  // namespace vantaro::operations
