#include "shell/file_manager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vantaro::shell::file_manager {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
// A file manager that is started by the bus for the call may take a moment; a bus that never
// answers must not leave the user without a word for long.
constexpr int kCallTimeoutMs = 5000;

// The desktop's opener (xdg-open), which tells only whether it could be found and started.
Outcome OpenWithDesktop(const QString& folder) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) return {true, {}};
    return {false, QStringLiteral("没有可以打开文件夹的程序（文件管理器）：") +
                       QDir::toNativeSeparators(folder)};
}

// Calls the file manager's `method` with the paths as URIs; without an answer from it, `fallback`.
void Call(const QString& method, const QStringList& paths, std::function<Outcome()> fallback,
          Done done) {
    QStringList uris;
    for (const QString& path : paths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return done(fallback());
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs),
                                                QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback = std::move(fallback),
                      done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<> reply = *finished;
                         done(reply.isError() ? fallback() : Outcome{true, {}});
                     });
}

// A file that is gone is said so, rather than opening a folder that does not show it.
bool Missing(const QString& path, const char* lead, const Done& done) {
    if (QFileInfo::exists(path)) return false;
    done({false, QString::fromUtf8(lead) + QDir::toNativeSeparators(path)});
    return true;
}

}  // namespace

void ShowItems(const QStringList& files, Done done) {
    if (files.isEmpty()) return done({false, QStringLiteral("这一行还没有结果文件")});
    for (const QString& file : files) {
        if (Missing(file, "结果文件已不在：", done)) return;
    }
    const QString folder = QFileInfo(files.first()).absolutePath();
    Call(
        QStringLiteral("ShowItems"), files, [folder] { return OpenWithDesktop(folder); },
        std::move(done));
}

void OpenFolder(const QString& folder, Done done) {
    // As the folder has always been opened: a folder that does not exist is the opener's
    // business. Only an opener that cannot be started at all is said in the window.
    done(OpenWithDesktop(folder));
}

}  // namespace vantaro::shell::file_manager
