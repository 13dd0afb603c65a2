#include "shell/result_folder.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantaro::shell {

std::string DefaultResultFolder(const std::string& runDirectory) {
    const QString run = QString::fromStdString(runDirectory);
    if (QFileInfo(run).isDir() && ::access(QFile::encodeName(run).constData(), W_OK) == 0) {
        return runDirectory;
    }
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty()) videos = QDir::homePath();
    const QString folder = QDir(videos).filePath(QStringLiteral("Vantaro"));
    QDir().mkpath(folder);
    return QDir::cleanPath(folder).toStdString();
}

}  // namespace vantaro::shell
