#include "operations/effect_chain.h"

#include <optional>

#include "core/paths.h"
#include "core/processing_context.h"
#include "core/staged_output.h"
#include "operations/batch_outputs.h"
#include "operations/conversion.h"
#include "operations/effect_files.h"
#include "operations/effect_recipes.h"
#include "operations/media_fit.h"
#include "operations/operation_support.h"
#include "platform/file_path.h"

namespace vantaro::operations {

namespace {

// Recipes whose result is meant to be shorter than their input: dropping repeated frames and
// the cut.
bool KeepsLength(int recipe) {
    return recipe != 5 && recipe != 26;
}

// A caption without the label of the setting that follows it on the page.
std::string StepName(const EffectRecipe& recipe) {
    std::string caption = recipe.caption;
    return caption.substr(0, caption.find("  "));
}

}  // namespace

const std::string& EffectStepInput(int recipe, const std::string& source,
                                   const std::string* lastGood, const std::string* earlierResult) {
    if (recipe == 1) return source;
    if (lastGood) return *lastGood;
    return earlierResult ? *earlierResult : source;
}

bool HoldsEarlierEffectResult(const std::string& ok) {
    return core::RegularFileSize(ok) > 0;
}

void PrepareEffectsStart(const std::string& outputRoot) {
    CreateOutputFolder(outputRoot, kEffectsFolder);
}

core::BatchRunner::Worker EffectChainWorker(core::ProcessingContext& context, std::string tool) {
    return [&context, tool = std::move(tool)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        const std::string ok = RowOutputPath(context, row, EffectsOutputs());
        // A result left by an earlier batch is where a chain goes on from, unless it starts with
        // recipe 1; it is replaced only when a new step has succeeded.
        const bool earlierResult = HoldsEarlierEffectResult(ok);
        // Every step writes a hidden file beside the result; the last good one is renamed to the
        // result once the chain ends, so a step that fails never costs the work before it.
        std::optional<core::StagedOutput> good;
        int stepsDone = 0;
        const EffectRecipe* failed = nullptr;
        std::string failure;
        std::string skipped;  // the steps a stop ended, by name
        bool anyStep = false;
        // What the step reads: probed once, at the chain's first input; each step's result is
        // then known from the step (AfterEffect).
        std::optional<MediaInfo> media;
        std::vector<std::string> warnings;
        for (const EffectRecipe& recipe : EffectRecipes()) {
            if (!context.controls.Checked(recipe.checkBox)) continue;
            anyStep = true;
            if (!media) {
                media = ProbeRowMedia(context, tool, row.row,
                                      EffectStepInput(recipe.number, row.videoPath, nullptr,
                                                      earlierResult ? &ok : nullptr));
                if (!media) return;
                warnings = EncodingWarnings(*media);
            }
            core::StagedOutput next = core::StageRowOutput(context.outputs, row.row, ok);
            const std::string in = EffectStepInput(recipe.number, row.videoPath,
                                                   good ? &good->TemporaryPath() : nullptr,
                                                   earlierResult ? &ok : nullptr);
            core::StepOptions options;
            options.output = next.TemporaryPath();
            options.keepsLength = KeepsLength(recipe.number);
            auto outcome = core::RunRowStep(
                context,
                BuildEffectCommand(tool, recipe.number, ReadEffectSettings(context.controls), in,
                                   next.TemporaryPath(), *media),
                row.row, options);
            if (outcome.verdict.succeeded) {
                good = std::move(next);  // the step before is no longer needed
                ++stepsDone;
                media = AfterEffect(*media, recipe.number);
                continue;
            }
            // A stop ends only the step in progress: the next recipe reads the last good result,
            // as if the stopped one had not been checked. Closing the program ends the chain.
            if (outcome.run.terminated && !outcome.run.stalled && !context.closing) {
                skipped += "「" + StepName(recipe) + "」";
                continue;  // `next` goes with its half-written file
            }
            failed = &recipe;
            failure = outcome.verdict.reason;
            break;
        }
        // Each step shows its row as it ends; a row without a step is shown all the same.
        if (!anyStep) core::ShowRow(context, row.row);
        if (!good) return;

        std::string error;
        if (!good->Commit(&error)) {
            core::EndRow(context, row.row, core::status::kFailed,
                         "无法改名为 " + ok + "：" + error);
            return;
        }
        core::NoteCommitted(context, row.row, *good);
        WarnRow(context, row.row, warnings);
        if (failed) {
            // The failed step's status stays; its note and the log say which step it was and
            // where the work before it went.
            core::EndRow(context, row.row, context.list.BatchCell(row.row, core::kStatus),
                         "「" + StepName(*failed) + "」这一步没有完成（" + failure +
                             "），已保留前 " + std::to_string(stepsDone) + " 步的结果：" +
                             good->FinalPath());
        } else if (!skipped.empty()) {
            core::EndRow(context, row.row, context.list.BatchCell(row.row, core::kStatus),
                         "已跳过被停止的步骤" + skipped + "，其余 " + std::to_string(stepsDone) +
                             " 步的结果：" + good->FinalPath());
        }
    };
}

}  // namespace vantaro::operations
