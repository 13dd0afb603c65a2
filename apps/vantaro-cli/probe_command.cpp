#include <filesystem>
#include <iostream>

#include "cli_arguments.h"
#include "commands.h"
#include "core/paths.h"
#include "core/tool_runner.h"
#include "operations/media_probe.h"
#include "platform/file_path.h"
#include "platform/run_directory.h"
#include "platform/tool_location.h"

namespace vantaro::cli {

int RunProbe(const std::vector<std::string>& args) {
    if (args.size() != 1) return Refuse("usage: vantaro-cli probe FILE");
    auto tool = platform::LocateTool(platform::RunDirectory(), platform::ToolUse::Processing);
    if (!tool.Found()) return Refuse(platform::MissingToolMessage(tool));
    const std::string file = core::AbsolutePath(args[0]);
    // A pipe or a device would keep the tool waiting for data that never comes; a missing file
    // is the tool's to report (no size found).
    std::error_code error;
    const auto path = platform::FilePath(file);
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        return Refuse("不是普通文件：" + file);
    }
    core::ToolRunner runner;
    auto size =
        operations::ProbeFrameSize(runner, tool.path, file).value_or(operations::FrameSize{});
    std::cout << "width=" << size.width << "\nheight=" << size.height << "\n";
    return size.width.empty() || size.height.empty() ? kExitSomeFailed : kExitAllDone;
}

}  // namespace vantaro::cli
