#include "recorder/recording_worker.h"

#include <filesystem>

#include "platform/file_path.h"
#include "recorder/recorder_page.h"
#include "recorder/recorder_shell.h"
#include "recorder/shell_quote.h"

namespace vantaro::recorder {

bool CreateRecordingFolder(const std::string& runDirectory) {
    std::error_code error;
    std::filesystem::create_directories(platform::FilePath(RecordingFolder(runDirectory)), error);
    return !error;
}

core::BatchRunner::Worker RecordingWorker(RecorderShell& shell, const core::ControlValues& controls,
                                          std::string tool, std::string display,
                                          std::optional<ScreenSize> screen) {
    return [&shell, &controls, tool = std::move(tool), display = std::move(display), screen](int) {
        auto command =
            BuildRecordingCommand(RecordingSettingsFromControls(controls, tool, display, screen));
        if (command) shell.Send(ShellCommandLine(*command));
    };
}

}  // namespace vantaro::recorder
