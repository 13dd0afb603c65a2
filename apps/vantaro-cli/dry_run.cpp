// --dry-run: the plan of a batch, shown and not carried out.
#include <iostream>

#include "cluster/step_plan.h"
#include "commands.h"
#include "core/drop_import.h"
#include "core/output_plan.h"
#include "core/paths.h"
#include "core/tool_runner.h"
#include "operations/subtitle_burn_in.h"
#include "row_report.h"
#include "shown_text.h"

namespace vantaro::cli {

int PrintDryRun(CliContext& context, const std::string& operation, const std::string& root,
                const operations::BatchOutputs& outputs, const std::string& tool, bool json) {
    auto& processing = context.processing;
    const auto rows = processing.list.Rows();
    // The one planner names the outputs, as for a real batch; only its look at the disk is real.
    std::vector<core::PlanRow> planRows;
    for (const auto& row : rows) {
        planRows.push_back({row.cells[core::kVideoPath],
                            {operations::NamedOutputPath(
                                root, outputs, core::FileStem(row.cells[core::kFileName]))}});
    }
    processing.outputs.Set(core::PlanOutputs(std::move(planRows), outputs.otherInputs));
    cluster::PlanSettings settings;
    settings.context = &processing;
    settings.tool = tool;
    settings.toolName = tool;
    if (operation == "subtitle") settings.subtitleCopy = operations::SubtitleCopyPath();
    if (json) std::cout << "{\"dry_run\":true,\"rows\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        const std::string& input = rows[r].cells[core::kVideoPath];
        const std::vector<std::string> planned = {processing.outputs.For(row, input).value_or("")};
        auto steps = cluster::PlanRowSteps(operation, settings, row, rows[r]);
        if (!steps) return kExitSomeFailed;
        if (json) {
            std::cout << (r ? "," : "") << "{\"row\":" << r + 1
                      << ",\"input\":" << JsonString(input)
                      << ",\"outputs\":" << JsonStrings(planned) << ",\"argv\":[";
            for (std::size_t s = 0; s < steps->size(); ++s) {
                std::cout << (s ? "," : "") << JsonStrings((*steps)[s].argv);
            }
            std::cout << "]}";
            continue;
        }
        std::cout << "[" << rows[r].cells[core::kId] << "] " << input << "\n";
        for (const auto& path : planned) std::cout << "    -> " << path << "\n";
        for (const auto& step : *steps)
            std::cout << "    $ " << core::DisplayCommand(step.argv) << "\n";
    }
    if (json) {
        std::cout << "]}\n";
    } else {
        std::cerr << Shown("只是预演：没有创建、写入或删除任何东西。") << "\n";
    }
    processing.outputs.Clear();
    return kExitAllDone;
}

}  // namespace vantaro::cli
