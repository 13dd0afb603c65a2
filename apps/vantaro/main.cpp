#include <QApplication>
#include <csignal>
#include <filesystem>

#include "platform/run_directory.h"
#include "shell/desktop.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
    // A tool or shell that has gone away must show up as a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    vantaro::shell::InstallInterfaceLanguage(app, vantaro::shell::PreferredInterfaceLanguage());
    // The tools inherit the run directory as their current folder.
    const std::string runDirectory = vantaro::platform::RunDirectory();
    std::error_code error;
    std::filesystem::current_path(runDirectory, error);

    vantaro::shell::Desktop desktop(runDirectory);
    desktop.Window().show();
    QApplication::exec();
    return 0;
}
