// The yardstick for the window's start-up: the least a Qt 6 widget program does to show a window
// (one main window with a label), built with the same toolkit and flags as the program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "shell/start_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Nothing unless the benchmark asks for the time of the first map from the inside.
    vantaro::shell::WatchFirstMapIfAsked();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setCentralWidget(new QLabel(QStringLiteral("A minimal Qt window"), &window));
    window.resize(803, 699);
    window.show();
    return QApplication::exec();
}
