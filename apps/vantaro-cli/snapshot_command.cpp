#include <iostream>

#include "cli_arguments.h"
#include "commands.h"
#include "core/paths.h"
#include "core/staged_output.h"
#include "operations/snapshot.h"
#include "platform/tool_location.h"
#include "shown_text.h"
#include "signal_stop.h"

namespace vantaro::cli {

// The frame snapshot alone: one frame of VIDEO at the time written to OUT as a JPEG picture.
int RunSnapshotCommand(const std::vector<std::string>& args) {
    CliArguments options(args, "snapshot");
    if (!options.Error().empty()) return Refuse(options.Error());
    if (options.Positional().size() != 2) {
        return Refuse("usage: vantaro-cli snapshot [--time HH:MM:SS] VIDEO OUT.jpg");
    }
    const std::string video = core::AbsolutePath(options.Positional()[0]);
    const std::string output = core::AbsolutePath(options.Positional()[1]);
    const std::string time = options.ValueOr("time", operations::kDefaultSnapshotTime);

    CliContext context;
    auto tool =
        platform::LocateTool(context.processing.runDirectory, platform::ToolUse::Processing);
    if (!tool.Found()) return Refuse(platform::MissingToolMessage(tool));

    if (auto refusal = operations::SnapshotOutputRefusal(video, output); !refusal.empty()) {
        return Refuse(refusal);
    }
    // An earlier picture at OUT stays until the new one has succeeded; then it is replaced.
    core::StagedOutput staged(output);
    auto argv = operations::BuildSnapshotCommand(tool.path, video, time, staged.TemporaryPath());
    std::cerr << core::DisplayCommand(argv) << "\n";
    core::ToolRunner runner;
    SignalStopScope signalStop([&runner] { runner.Terminate(); });
    auto result = runner.Run(
        argv, [](std::string_view chunk) { std::cerr << chunk; },
        [] { return ReceivedSignal() != 0; });
    if (!result.started) return Refuse(result.error);
    const bool written =
        operations::SnapshotSucceeded(result, staged.TemporaryPath()) && staged.Commit();
    if (!written) {
        std::cerr << Shown("截图失败：" + output) << "\n";
        return kExitSomeFailed;
    }
    if (auto note = core::TakenNameNote(staged); !note.empty()) std::cerr << Shown(note) << "\n";
    std::cout << staged.FinalPath() << "\n";
    return kExitAllDone;
}

}  // namespace vantaro::cli
