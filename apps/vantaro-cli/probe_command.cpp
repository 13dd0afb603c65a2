#include <iostream>

#include "cli_arguments.h"
#include "commands.h"
#include "core/paths.h"
#include "core/tool_runner.h"
#include "operations/media_probe.h"
#include "platform/run_directory.h"
#include "platform/tool_location.h"

namespace vantaro::cli {

int RunProbe(const std::vector<std::string>& args) {
    if (args.size() != 1) return Refuse("usage: vantaro-cli probe FILE");
    auto tool = platform::LocateTool(platform::RunDirectory(), platform::ToolUse::Processing);
    if (!tool.Found()) return Refuse(platform::MissingToolMessage(tool));
    core::ToolRunner runner;
    auto size = operations::ProbeFrameSize(runner, tool.path, core::AbsolutePath(args[0]))
                    .value_or(operations::FrameSize{});
    std::cout << "width=" << size.width << "\nheight=" << size.height << "\n";
    return size.width.empty() || size.height.empty() ? kExitSomeFailed : kExitAllDone;
}

}  // namespace vantaro::cli
