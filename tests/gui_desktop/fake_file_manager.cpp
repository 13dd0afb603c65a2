// A stand-in for the desktop's file manager on a test's own session bus: takes the name
// org.freedesktop.FileManager1, prints "ready" once it has, and prints one line per call
// ("ShowItems" or "ShowFolders", then each URI after a tab) until it is ended.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <cstdio>

class FileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
  public slots:
    void ShowItems(const QStringList& uris, const QString&) { Print("ShowItems", uris); }
    void ShowFolders(const QStringList& uris, const QString&) { Print("ShowFolders", uris); }
    void ShowItemProperties(const QStringList& uris, const QString&) {
        Print("ShowItemProperties", uris);
    }

  private:
    static void Print(const char* method, const QStringList& uris) {
        const QString line = QString::fromLatin1(method) + QLatin1Char('\t') +
                             uris.join(QLatin1Char('\t')) + QLatin1Char('\n');
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FileManager service;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
        std::fputs("cannot take the name\n", stderr);
        return 1;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "fake_file_manager.moc"
