#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "cli_arguments.h"
#include "command_help.h"
#include "commands.h"
#include "core/paths.h"
#include "core/staged_output.h"
#include "core/text_rules.h"
#include "platform/file_path.h"
#include "platform/run_directory.h"
#include "platform/tool_location.h"
#include "recorder/capture_backend.h"
#include "recorder/capture_inputs.h"
#include "recorder/phrase_watch.h"
#include "recorder/portal_recorder.h"
#include "recorder/recorder_page.h"
#include "recorder/recorder_shell.h"
#include "recorder/recording_command.h"
#include "recorder/shell_quote.h"
#include "shown_text.h"
#include "signal_stop.h"

#ifdef VANTARO_HAVE_SCREENCAST
#include "screencast/portal_screen_cast.h"
#endif

namespace vantaro::cli {

namespace {

// The usage line of the command table, so that it is written once.
std::string RecordUsage() {
    return "usage: " + CommandUsage(*FindCommandSpec("record"));
}

// A folder given on the command line, absolute and with the closing separator that the page's
// save path carries.
std::string SaveFolder(const std::string& folder) {
    std::string path = core::AbsolutePath(folder);
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// How long the tool may take to start recording before the seconds count anyway.
constexpr auto kStartGrace = std::chrono::seconds(30);

bool IsCompleteFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(platform::FilePath(path), error) &&
           std::filesystem::file_size(platform::FilePath(path), error) > 0 && !error;
}

// The portal path: the screen through the desktop portal and PipeWire, written in-process. A
// signal ends it early as the stop button does, and what was recorded is kept; so does a stream
// that goes away, but the recording is then short of its seconds and counts as failed.
int RecordThroughPortal(const recorder::RecordingSettings& settings, long long seconds) {
    recorder::ScreenCastFactory factory;
#ifdef VANTARO_HAVE_SCREENCAST
    factory = screencast::MakePortalScreenCast;
#endif
    std::mutex mutex;
    std::condition_variable stopped;
    bool interrupted = false;
    bool lost = false;
    recorder::PortalRecorder portal(
        std::move(factory), [](const std::string& line) { std::cerr << line << "\n"; },
        [&] {
            std::lock_guard lock(mutex);
            lost = true;
            stopped.notify_all();
        });
    SignalStopScope signalStop([&] {
        std::lock_guard lock(mutex);
        interrupted = true;
        stopped.notify_all();
    });
    if (!portal.Start(settings)) return kExitSomeFailed;
    {
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, std::chrono::seconds(seconds), [&] { return interrupted || lost; });
    }
    const auto output = portal.Stop();
    if (!output) return kExitSomeFailed;
    std::cout << *output << "\n";
    std::lock_guard lock(mutex);
    return lost ? kExitSomeFailed : kExitAllDone;
}

}  // namespace

int RunRecord(const std::vector<std::string>& args) {
    CliArguments options(args, "record");
    if (!options.Error().empty()) return Refuse(options.Error());
    if (!options.Positional().empty() || !options.Has("seconds")) return Refuse(RecordUsage());
    const long long seconds = core::TextToInt(*options.Value("seconds"));
    if (seconds < 1) return Refuse("录制时长至少 1 秒");
    auto backend = recorder::ChooseCaptureBackend(recorder::SessionKindFromEnvironment());
    if (options.Has("backend")) {
        auto chosen = recorder::CaptureBackendFromName(*options.Value("backend"));
        if (!chosen) return Refuse(RecordUsage());
        backend = *chosen;
    }

    const std::string runDirectory = platform::RunDirectory();
    recorder::RecordingSettings settings;
    settings.frameRate = options.ValueOr("fps", "25");
    settings.formatIndex = recorder::RecordingFormatIndex(options.ValueOr("format", "mp4"));
    if (settings.formatIndex < 0) return Refuse(RecordUsage());
    settings.savePath = options.Has("save") ? SaveFolder(*options.Value("save"))
                                            : recorder::RecordingFolder(runDirectory);
    settings.fileName = options.ValueOr("name", "录像");
    settings.sound = !options.Has("no-sound");
    std::cerr << Shown(recorder::CaptureBackendCaption(backend)) << "\n";
    if (backend == recorder::CaptureBackend::Portal) {
        std::error_code error;
        std::filesystem::create_directories(platform::FilePath(settings.savePath), error);
        if (error) return Refuse("无法创建保存目录：" + settings.savePath);
        return RecordThroughPortal(settings, seconds);
    }
    if (recorder::CaptureNeedsDisplay()) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return Refuse("没有可录制的屏幕：DISPLAY 未设置");
        settings.display = display;
    }

    auto tool = platform::LocateTool(runDirectory, platform::ToolUse::Processing);
    if (!tool.Found()) return Refuse(platform::MissingToolMessage(tool));
    settings.tool = tool.path;
    std::error_code error;
    std::filesystem::create_directories(platform::FilePath(settings.savePath), error);
    if (error) return Refuse("无法创建保存目录：" + settings.savePath);

    // Written under a hidden name and given a free one at the end: a recording that is killed
    // leaves no stub under a name, and one made meanwhile by another program is never replaced.
    core::StagedOutput staged(*recorder::RecordingOutputPath(settings), std::nullopt);
    settings.writtenFile = staged.TemporaryPath();
    // "q" goes N seconds after the command, but never before the tool reads its inputs ("Press
    // [q] to stop"): opening the screen and the sound server can take a while on a busy
    // machine, and "q" before that would leave a stub.
    // The phrase may come split over two reads of the shell's output.
    std::mutex mutex;
    std::condition_variable recording;
    bool started = false;
    recorder::PhraseWatch startPhrase("Press [q]");
    recorder::RecorderShell shell([&](const recorder::ConsoleUpdate& update) {
        std::cerr << update.text << std::flush;
        if (startPhrase.Seen() || !startPhrase.Feed(update.text)) return;
        std::lock_guard lock(mutex);
        started = true;
        recording.notify_all();
    });
    recorder::RecorderShellOptions shellOptions;
    shellOptions.workingDirectory = runDirectory;
    if (!shell.Start(shellOptions)) return kExitSomeFailed;
    shell.Send(recorder::ShellCommandLine(*recorder::BuildRecordingCommand(settings)));
    const auto stopAt = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // A signal ends the recording early as the stop button does ("q"), so what was recorded
    // is kept.
    bool interrupted = false;
    SignalStopScope signalStop([&] {
        std::lock_guard lock(mutex);
        interrupted = true;
        recording.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        recording.wait_for(lock, kStartGrace, [&] { return started || interrupted; });
        recording.wait_until(lock, stopAt, [&] { return interrupted; });
    }
    const auto ending = shell.Close();

    std::string commitError;
    if (!ending.endedByItself || ending.exitCode != 0 || !IsCompleteFile(staged.TemporaryPath()) ||
        !staged.Commit(&commitError)) {
        std::cerr << "\n"
                  << Shown("录屏失败：" + staged.FinalPath())
                  << (commitError.empty() ? std::string() : "（" + commitError + "）") << "\n";
        return kExitSomeFailed;
    }
    if (auto note = core::TakenNameNote(staged); !note.empty()) std::cerr << Shown(note) << "\n";
    std::cout << staged.FinalPath() << "\n";
    return kExitAllDone;
}

}  // namespace vantaro::cli
