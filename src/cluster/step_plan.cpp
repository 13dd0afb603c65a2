/*
 * Plans a row's tool command vectors on the machine that submits the batch, so that every attempt
 * of a cluster task runs the same steps. PlanRowSteps calls PlanByNamingRule, which probes the
 * media when needed and dispatches on the operation name to one command builder; an effect chain
 * gets one step per checked recipe. PlanRowSteps then lets the batch's output plan set the final
 * output path and what the result may replace. StepOf records the output as argv's last element,
 * and IsPlannableOperation lists the operations that PlanByNamingRule handles.
 */
#include "cluster/step_plan.h"

#include <filesystem>

#include "core/control_values.h"
#include "core/drop_import.h"
#include "core/paths.h"
#include "core/processing_context.h"
#include "operations/batch_outputs.h"
#include "operations/clip.h"
#include "operations/conversion.h"
#include "operations/effect_chain.h"
#include "operations/effect_recipes.h"
#include "operations/media_fit.h"
#include "operations/media_probe.h"
#include "operations/picture_in_picture.h"
#include "operations/picture_watermark.h"
#include "operations/subtitle_burn_in.h"
#include "operations/tool_capabilities.h"
#include "operations/watermark_removal.h"

namespace vantaro::cluster {

namespace {

using namespace vantaro::operations;

// Every builder names the output last, as one absolute path.
ManifestStep StepOf(std::vector<std::string> argv, bool intermediate = false) {
    // `intermediate` marks a step whose result is not the row's final output.
    ManifestStep step;
    step.outputArgument = argv.size() - 1;
    step.output = argv.back();
    step.argv = std::move(argv);
    step.intermediate = intermediate;
    return step;
}

// One step per checked recipe, in EffectRecipes order. The last step writes `ok`; the earlier ones
// write hidden files next to it. For example, ok "/out/clip.mp4" with three recipes gives
// "/out/.clip.step1.mp4", "/out/.clip.step2.mp4" and "/out/clip.mp4". `media` is taken by value
// and moved on with AfterEffect, so each builder sees the stream as the recipe before it left it.
// With no checked recipe, the result is empty.
std::vector<ManifestStep> EffectSteps(const core::ControlValues& controls, const char* tool,
                                      const std::string& input, const std::string& ok,
                                      MediaInfo media) {
    const std::filesystem::path okPath(ok);
    const std::string folder = okPath.parent_path().string();
    const std::string okStem = okPath.stem().string();
    std::vector<const EffectRecipe*> checked;
    for (const auto& recipe : EffectRecipes()) {
        if (controls.Checked(recipe.checkBox)) checked.push_back(&recipe);
    }
    const EffectSettings settings = ReadEffectSettings(controls);
    // Looked at when the batch is planned (a local row looks when it starts), so that every
    // attempt of a task runs the same steps.
    const bool earlierResult = HoldsEarlierEffectResult(ok);
    std::vector<ManifestStep> steps;
    for (std::size_t k = 0; k < checked.size(); ++k) {
        const bool last = k + 1 == checked.size();
        const std::string out =
            last ? ok
                 : core::JoinPath(folder, "." + okStem + ".step" + std::to_string(k + 1) + ".mp4");
        const std::string in =
            EffectStepInput(checked[k]->number, input, k > 0 ? &steps.back().output : nullptr,
                            earlierResult ? &ok : nullptr);
        steps.push_back(
            StepOf(BuildEffectCommand(tool, checked[k]->number, settings, in, out, media), !last));
        steps.back().name = EffectStepLabel(*checked[k]);
        // What the next recipe reads when no step before it succeeded (it is never recipe 1).
        steps.back().standIn = earlierResult ? ok : input;
        media = AfterEffect(media, checked[k]->number);
    }
    return steps;
}

}  // namespace

// Exactly the seven operations that PlanByNamingRule builds steps for.
bool IsPlannableOperation(const std::string& operation) {
    for (const char* name :
         {"convert", "effects", "watermark", "delogo", "subtitle", "clip", "pip"}) {
        if (operation == name) return true;
    }
    return false;
}

namespace {

// The row's steps with the output the operation's naming rule gives it; an effect chain's
// final name is already the plan's, since its intermediate names derive from it.
std::optional<std::vector<ManifestStep>> PlanByNamingRule(const std::string& operation,
                                                          const PlanSettings& settings, int row,
                                                          const core::ProcessingTask& task) {
    // settings.context must not be null.
    core::ProcessingContext& context = *settings.context;
    const core::ControlValues& c = context.controls;
    auto cancelled = core::ClosingCheck(context);
    const std::string input = task.cells[core::kVideoPath];
    const std::string stem = core::FileStem(task.cells[core::kFileName]);
    const std::string root = c.Text(kOutputRootControl);
    const char* tool = settings.toolName.c_str();
    using Steps = std::vector<ManifestStep>;
    // What the file holds, read where the batch is planned, so that every attempt of a task runs
    // the same vectors.
    MediaInfo media;
    // Watermark and pip do not probe here and hand `media` to OverlayPositionFromBoxes by pointer
    // instead. Without a tool, `media` stays default-constructed.
    if (operation != "watermark" && operation != "pip" && !settings.tool.empty()) {
        auto probed = ProbeMedia(context.runner, settings.tool, input, cancelled);
        // Each probe or capability check in this function that returns nothing makes the whole
        // plan return nothing.
        if (!probed) return std::nullopt;
        media = *probed;
    }
    if (operation == "convert") {
        // A format number with no known extension falls back to ".mp4".
        auto extension = OutputExtension(static_cast<int>(c.Number(kFormatControl)));
        return Steps{StepOf(
            BuildConversionCommand(tool, input, root, stem, extension.value_or(".mp4"), media))};
    }
    if (operation == "effects") {
        // The batch's planned path is used when there is one; otherwise the naming rule for
        // effects outputs gives it.
        auto ok = context.outputs.For(row, input);
        const std::string okPath = ok ? *ok : NamedOutputPath(root, EffectsOutputs(), stem);
        // A chain that goes on from an earlier result reads that first.
        if (!settings.tool.empty() && HoldsEarlierEffectResult(okPath)) {
            auto earlier = ProbeMedia(context.runner, settings.tool, okPath, cancelled);
            if (!earlier) return std::nullopt;
            MediaInfo first = *earlier;
            for (const auto& recipe : EffectRecipes()) {
                if (!c.Checked(recipe.checkBox)) continue;
                if (recipe.number != 1) media = first;
                break;
            }
        }
        return EffectSteps(c, tool, input, okPath, media);
    }
    if (operation == "watermark") {
        auto position = OverlayPositionFromBoxes(context, kWatermarkPositionBoxes, settings.tool,
                                                 input, -1, &media);
        if (!position) return std::nullopt;
        return Steps{StepOf(BuildWatermarkCommand(tool, input, c.Text(kLogoPathControl),
                                                  static_cast<int>(c.Number(kPresetControl)),
                                                  *position, root, stem, media))};
    }
    if (operation == "delogo") {
        RemovalRectangle rectangle{c.Text(kRemovalBoxes[0]), c.Text(kRemovalBoxes[1]),
                                   c.Text(kRemovalBoxes[2]), c.Text(kRemovalBoxes[3]),
                                   c.Text(kRemovalBoxes[4])};
        // The removal command needs both the hardware encoder and whether delogo takes a band;
        // either one missing gives no plan.
        auto encoder = HardwareH264Encoder(settings.tool, context.runner, cancelled);
        auto withBand = DelogoTakesBand(settings.tool, context.runner, cancelled);
        if (!encoder || !withBand) return std::nullopt;
        return Steps{StepOf(BuildRemovalCommand(tool, input, RectangleText(rectangle, *withBand),
                                                c.Checked(kShowFrameControl), encoder->name, root,
                                                stem, media))};
    }
    if (operation == "subtitle") {
        const int choice = static_cast<int>(c.Number(kEncoderChoiceControl));
        std::string encoder = "libx264";
        // Choice 0 asks for the hardware encoder; any other choice keeps libx264.
        if (choice == 0) {
            auto hardware = HardwareH264Encoder(settings.tool, context.runner, cancelled);
            if (!hardware) return std::nullopt;
            encoder = hardware->name;
        }
        return Steps{
            StepOf(BuildSubtitleCommand(tool, input, choice, encoder, SubtitleOptionArguments(c),
                                        settings.subtitleCopy, root, stem, media))};
    }
    if (operation == "clip") {
        Steps steps{StepOf(BuildClipCommand(tool, input, c.Text(kClipStartControl),
                                            c.Text(kClipEndControl), root, stem, media))};
        // A cut is meant to be shorter than its source, as in a local batch.
        steps.back().keepsLength = false;
        return steps;
    }
    if (operation == "pip") {
        auto position = OverlayPositionFromBoxes(context, kInsetPositionBoxes, settings.tool, input,
                                                 -1, &media);
        if (!position) return std::nullopt;
        const std::string inset = c.Text(kInsetPathControl);
        // The inset is probed for its length, which the command builder takes as
        // insetMedia->seconds.
        auto insetMedia = ProbeMedia(context.runner, settings.tool, inset, cancelled);
        if (!insetMedia) return std::nullopt;
        return Steps{StepOf(BuildPictureInPictureCommand(tool, input, inset, *position, root, stem,
                                                         media, insetMedia->seconds))};
    }
    // Not reached for the operations IsPlannableOperation lists; any other name gets an empty step
    // list, which PlanRowSteps returns unchanged.
    return Steps{};
}

}  // namespace

std::optional<std::vector<ManifestStep>> PlanRowSteps(const std::string& operation,
                                                      const PlanSettings& settings, int row,
                                                      const core::ProcessingTask& task) {
    auto steps = PlanByNamingRule(operation, settings, row, task);
    // Nothing, or an empty list, is passed through without consulting the plan.
    if (!steps || steps->empty()) return steps;
    // The batch's plan has the last word on the final name, as in a local batch, and on what the
    // result may replace.
    if (auto planned = settings.context->outputs.For(row, task.cells[core::kVideoPath])) {
        ManifestStep& last = steps->back();
        last.output = *planned;
        // Only argv gets ToolPathArgument's form of the path; `output` keeps the planned path as
        // it stands.
        last.argv[last.outputArgument] = core::ToolPathArgument(*planned);
        // Planned also fills `replaceable` through the pointer.
        last.planned = settings.context->outputs.Planned(row, *planned, &last.replaceable);
    }
    return steps;
}

}  // namespace vantaro::cluster
