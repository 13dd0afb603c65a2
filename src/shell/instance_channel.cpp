#include "shell/instance_channel.h"

#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

namespace vantaro::shell {

namespace {

const QString kGreeting = QStringLiteral("vantaro-open/1");
constexpr char kConfirmed = '1';
// A later start sends a few paths; a caller that sends more than this, or takes longer than the
// time below, is not one.
constexpr qsizetype kLongestMessage = 16 * 1024 * 1024;
constexpr int kCallerTimeoutMs = 10000;

// The socket's file.
QString SocketFile(const QString& name) {
    return QFileInfo(name).isAbsolute() ? name : QDir::temp().filePath(name);
}

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

// A later start that has connected: what it has sent so far.
struct InstanceChannel::Caller {
    platform::LocalSocket socket = platform::kNoLocalSocket;
    QSocketNotifier* readable = nullptr;
    QTimer* deadline = nullptr;
    QByteArray received;
};

QString InstanceChannel::DefaultName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir(runtime).filePath(QStringLiteral("vantaro.socket"));
    }
    return QStringLiteral("vantaro-%1").arg(::getuid());
}

InstanceChannel::InstanceChannel(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

InstanceChannel::~InstanceChannel() {
    while (!callers_.empty()) Drop(callers_.back().get());
    if (listener_ != platform::kNoLocalSocket) {
        listening_->setEnabled(false);
        platform::CloseLocal(listener_);
    }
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
    const platform::LocalSocket socket = platform::ConnectLocal(Native(SocketFile(name_)));
    if (socket == platform::kNoLocalSocket) return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kGreeting << paths;
    char answer = 0;
    // Only a window that answers has taken the paths; a hung one has not.
    const bool confirmed =
        platform::SendLocal(socket, message.constData(), static_cast<std::size_t>(message.size()),
                            timeoutMs) &&
        platform::ReceiveLocal(socket, &answer, 1, timeoutMs) == 1 && answer == kConfirmed;
    platform::CloseLocal(socket);
    return confirmed;
}

bool InstanceChannel::Listen() {
    if (listener_ != platform::kNoLocalSocket) return true;
    // Nobody answered on the name (HandOver came first), so a socket there is one left behind.
    listener_ = platform::ListenLocal(Native(SocketFile(name_)));
    if (listener_ == platform::kNoLocalSocket) return false;
    listening_ = new QSocketNotifier(static_cast<qintptr>(listener_), QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &InstanceChannel::AcceptWaiting);
    return true;
}

void InstanceChannel::AcceptWaiting() {
    for (;;) {
        const platform::LocalSocket socket = platform::AcceptLocal(listener_);
        if (socket == platform::kNoLocalSocket) return;
        auto caller = std::make_unique<Caller>();
        Caller* added = caller.get();
        added->socket = socket;
        added->readable =
            new QSocketNotifier(static_cast<qintptr>(socket), QSocketNotifier::Read, this);
        connect(added->readable, &QSocketNotifier::activated, this, [this, added] { Read(added); });
        added->deadline = new QTimer(this);
        added->deadline->setSingleShot(true);
        connect(added->deadline, &QTimer::timeout, this, [this, added] { Drop(added); });
        added->deadline->start(kCallerTimeoutMs);
        callers_.push_back(std::move(caller));
    }
}

void InstanceChannel::Read(Caller* caller) {
    char buffer[4096];
    const long count = platform::ReceiveLocal(caller->socket, buffer, sizeof buffer, 0);
    if (count == platform::kNothingYet) return;
    if (count <= 0) return Drop(caller);  // gone before it said everything
    caller->received.append(buffer, count);
    if (caller->received.size() > kLongestMessage) return Drop(caller);
    // A start's message opens with the greeting: whatever else reaches the socket goes at once.
    static const QByteArray greeting = [] {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << kGreeting;
        return bytes;
    }();
    const qsizetype compared = std::min(greeting.size(), caller->received.size());
    if (caller->received.first(compared) != greeting.first(compared)) return Drop(caller);
    QDataStream in(caller->received);
    in.skipRawData(static_cast<int>(greeting.size()));
    QStringList paths;
    in >> paths;
    if (in.status() != QDataStream::Ok) return;  // the rest is still on its way
    const char confirmed = kConfirmed;
    platform::SendLocal(caller->socket, &confirmed, 1, 1000);
    Drop(caller);
    if (opened) opened(paths);
}

void InstanceChannel::Drop(Caller* caller) {
    // Either may be the sender of the signal this runs from: they go once it has returned.
    caller->readable->setEnabled(false);
    caller->readable->deleteLater();
    caller->deadline->stop();
    caller->deadline->deleteLater();
    platform::CloseLocal(caller->socket);
    callers_.erase(std::find_if(callers_.begin(), callers_.end(),
                                [caller](const auto& kept) { return kept.get() == caller; }));
}

}  // namespace vantaro::shell
