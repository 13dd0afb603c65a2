#include "operations/effect_chain.h"

#include <filesystem>

#include "core/paths.h"
#include "operations/conversion.h"
#include "operations/effect_files.h"
#include "operations/effect_recipes.h"
#include "operations/operation_support.h"
#include "platform/file_path.h"

namespace vantaro::operations {

void PrepareEffectsStart(const std::string& outputRoot) {
    CreateOutputFolder(outputRoot, kEffectsFolder);
}

core::BatchRunner::Worker EffectChainWorker(core::ProcessingContext& context, std::string tool) {
    return [&context, tool = std::move(tool)](int rowNumber) {
        namespace fs = std::filesystem;
        RowInput row = TakeUpRowInput(context, rowNumber);
        bool first = true;
        for (const EffectRecipe& recipe : EffectRecipes()) {
            if (!context.controls.Checked(recipe.checkBox)) continue;
            // Root and stem afresh for every step, as the page may change between steps.
            const std::string root = context.controls.Text(kOutputRootControl);
            const std::string folder = core::JoinPath(root, kEffectsFolder);
            const std::string ok = core::JoinPath(folder, row.stem + "_ok.mp4");
            const std::string temp = core::JoinPath(folder, row.stem + "_temp.mp4");
            std::error_code error;
            std::string in = row.videoPath;
            if (!first) {
                // A temp file left by an interrupted run would otherwise be read in place of
                // this chain's own result.
                fs::remove(platform::FilePath(temp), error);
                if (!RenameIfUsable(ok, temp)) {
                    context.list.SetCell(row.row, core::kStatus,
                                         std::string(core::status::kFailed));
                    return;
                }
                in = temp;
            }
            first = false;
            auto result =
                core::RunRowStep(context,
                                 BuildEffectCommand(tool, recipe.number,
                                                    ReadEffectSettings(context.controls), in, ok),
                                 row.row);
            if (in == temp) fs::remove(platform::FilePath(temp), error);
            if (!result.started || result.terminated || result.exitCode != 0) return;
        }
        // Each step shows its row as it ends; a row without a step is shown all the same.
        if (first && context.showRow) context.showRow(row.row);
    };
}

}  // namespace vantaro::operations
