#include <QApplication>
#include <filesystem>

#include "platform/file_path.h"
#include "platform/program_start.h"
#include "platform/run_directory.h"
#include "shell/command_line.h"
#include "shell/desktop.h"
#include "shell/instance_channel.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "shell/termination_signals.h"

int main(int argc, char** argv) {
    // A tool or shell that has gone away must show up as a failed write, not end the program.
    vantaro::platform::StartProgram(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantaro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTARO_VERSION));
    if (auto exitCode = vantaro::shell::AnswerInformationRequest(argc, argv)) return *exitCode;

    QApplication app(argc, argv);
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
    desktop.Window().show();
    desktop.Open(paths);
    QApplication::exec();
    return termination.ExitCode(0);
}
