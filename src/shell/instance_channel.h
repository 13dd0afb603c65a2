#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/local_socket.h"

class QSocketNotifier;

namespace vantaro::shell {

// One window per user. The first start listens on a local socket of the user's own; a later
// start hands its paths to that window through it and ends, so that "Open with" on a running
// program adds to the window that is already there.
class InstanceChannel : public QObject {
    Q_OBJECT
  public:
    // The user's socket: in the user's runtime folder (private to the user), or a name with
    // the user's id in the temporary folder where there is none.
    static QString DefaultName();

    explicit InstanceChannel(QString name = DefaultName(), QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Becomes the user's window: true when no running window took the paths (this start then
    // listens for later ones), false when a running one did. Starts that arrive at the same
    // moment are put one after the other by a lock file beside the socket.
    bool Claim(const QStringList& paths);
    // Hands the paths to the window that listens; true when it confirmed them.
    bool HandOver(const QStringList& paths, int timeoutMs = 5000) const;
    // Takes the name (a socket left by a program that has gone is replaced).
    bool Listen();
    // Called with each later start's paths (an empty list: show the window).
    std::function<void(const QStringList& paths)> opened;

  private:
    struct Caller;

    void AcceptWaiting();
    void Read(Caller* caller);
    void Drop(Caller* caller);

    QString name_;
    platform::LocalSocket listener_ = platform::kNoLocalSocket;
    QSocketNotifier* listening_ = nullptr;
    std::vector<std::unique_ptr<Caller>> callers_;
};

}  // namespace vantaro::shell
