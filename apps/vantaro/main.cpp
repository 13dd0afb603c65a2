#include <QApplication>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file_path.h"
#include "platform/program_start.h"
#include "platform/run_directory.h"
#include "platform/spare_memory.h"
#include "shell/command_line.h"
#include "shell/desktop.h"
#include "shell/display_check.h"
#include "shell/instance_channel.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "shell/start_probe.h"
#include "shell/termination_signals.h"

namespace {

// The arguments without Qt's own options (those QGuiApplication and its X11 platform take).
std::vector<char*> WithoutQtOptions(int argc, char** argv) {
    // The first group is followed by a value.
    static const QStringList withValue = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "qwindowicon",
                                          "qwindowtitle",
                                          "session",
                                          "display",
                                          "geometry",
                                          "style",
                                          "stylesheet",
                                          "qmljsdebugger",
                                          "title",
                                          "name",
                                          "visual",
                                          "ncols",
                                          "cmap",
                                          "fontengine"};
    static const QStringList flags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    std::vector<char*> kept = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QStringLiteral("--")) {
            kept.insert(kept.end(), argv + i, argv + argc);
            break;
        }
        QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        name = name.section(QLatin1Char('='), 0, 0);
        if (argument.startsWith(QLatin1Char('-')) && withValue.contains(name)) {
            if (!argument.contains(QLatin1Char('='))) ++i;
        } else if (!argument.startsWith(QLatin1Char('-')) || !flags.contains(name)) {
            kept.push_back(argv[i]);
        }
    }
    return kept;
}

// Whether the program's own arguments hold an option: it has none but --help and --version,
// which are answered before this, so such an option is a mistake.
bool HasUnknownOption(const std::vector<char*>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--") return false;
        if (argument.size() > 1 && argument[0] == '-') return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A tool or shell that has gone away must show up as a failed write, not end the program.
    vantaro::platform::StartProgram(argc, argv);
    // Before any thread: a cleared list's memory goes back whole only from the one heap.
    vantaro::platform::UseOneHeap();
    QCoreApplication::setApplicationName(QStringLiteral("vantaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTARO_VERSION));
    if (auto exitCode = vantaro::shell::AnswerInformationRequest(argc, argv)) return *exitCode;
    // An unknown option is refused before the window's platform is loaded: without a display
    // the platform would end the program before the options were ever read.
    std::vector<char*> own = WithoutQtOptions(argc, argv);
    if (HasUnknownOption(own)) {
        // A console application reads them and refuses the unknown one (exit code 1).
        int ownCount = static_cast<int>(own.size());
        own.push_back(nullptr);
        QCoreApplication console(ownCount, own.data());
        vantaro::shell::InstallInterfaceLanguage(console,
                                                 vantaro::shell::PreferredInterfaceLanguage());
        vantaro::shell::StartPaths(console);
        return 1;
    }

    // Without a display the platform would abort the program: the check says so and exits 1.
    std::optional<vantaro::shell::DisplayCheck> displayCheck(std::in_place);
    QApplication app(argc, argv);
    displayCheck.reset();
    vantaro::shell::WatchFirstMapIfAsked();
    vantaro::shell::InstallInterfaceLanguage(app, vantaro::shell::PreferredInterfaceLanguage());
    const QStringList paths = vantaro::shell::StartPaths(app);
    // A window of this user is open already: it takes the paths, and this start ends.
    vantaro::shell::InstanceChannel channel;
    if (!channel.Claim(paths)) return 0;

    // The tools inherit the run directory as their current folder.
    const std::string runDirectory = vantaro::platform::RunDirectory();
    std::error_code error;
    std::filesystem::current_path(vantaro::platform::FilePath(runDirectory), error);

    vantaro::shell::Desktop desktop(runDirectory);
    // A logout or a kill shuts down as the close box does: every tool ended, rows stopped.
    vantaro::shell::TerminationSignals termination([&desktop] { desktop.Shutdown(); });
    channel.opened = [&desktop](const QStringList& later) { desktop.Open(later); };
    desktop.Show();
    desktop.Open(paths);
    QApplication::exec();
    return termination.ExitCode(0);
}
