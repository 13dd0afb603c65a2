#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <optional>

namespace vantaro::shell {

// `vantaro [PATH...]`: the paths are added as a drop of them would be. --help and --version are
// answered before any window exists, so that they work without a display.

// When the arguments ask for --help or --version: prints the answer and returns the exit code.
std::optional<int> AnswerInformationRequest(int argc, char** argv);

// The paths named on the command line of the running application (whose own options Qt has
// taken out), made absolute against the current folder; a file: URL stands for its path. An
// unknown option prints the usage to the error output and ends the program with code 1.
QStringList StartPaths(const QCoreApplication& app);

}  // namespace vantaro::shell
