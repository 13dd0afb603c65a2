#include "shell/instance_channel.h"

#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <memory>

namespace vantaro::shell {

namespace {

const QString kGreeting = QStringLiteral("vantaro-open/1");
constexpr char kConfirmed = '1';

// The socket's file, for the lock beside it and the owner check.
QString SocketFile(const QString& name) {
    return QFileInfo(name).isAbsolute() ? name : QDir::temp().filePath(name);
}

}  // namespace

QString InstanceChannel::DefaultName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir(runtime).filePath(QStringLiteral("vantaro.socket"));
    }
    return QStringLiteral("vantaro-%1").arg(::getuid());
}

InstanceChannel::InstanceChannel(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) Receive(socket);
    });
}

bool InstanceChannel::Claim(const QStringList& paths) {
    QLockFile lock(SocketFile(name_) + QStringLiteral(".lock"));
    // A start that cannot get the lock in time goes on without it rather than not at all.
    lock.tryLock(10000);
    if (HandOver(paths)) return false;
    Listen();
    return true;
}

bool InstanceChannel::HandOver(const QStringList& paths, int timeoutMs) const {
    // In the shared temporary folder a socket of another user could stand in for ours.
    const QFileInfo file(SocketFile(name_));
    if (!file.exists() || file.ownerId() != ::getuid()) return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kGreeting << paths;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Only a window that answers has taken the paths; a hung one has not.
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kConfirmed;
}

bool InstanceChannel::Listen() {
    if (server_->isListening()) return true;
    if (server_->listen(name_)) return true;
    // Nobody answered on it (HandOver came first), so the socket is one left behind.
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void InstanceChannel::Receive(QLocalSocket* socket) {
    auto in = std::make_shared<QDataStream>(socket);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto read = [this, socket, in] {
        in->startTransaction();
        QString greeting;
        QStringList paths;
        *in >> greeting >> paths;
        if (!in->commitTransaction()) return;  // the rest is still on its way
        if (greeting != kGreeting) return socket->abort();
        socket->putChar(kConfirmed);
        socket->flush();
        socket->disconnectFromServer();
        if (opened) opened(paths);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0) read();
}

}  // namespace vantaro::shell
