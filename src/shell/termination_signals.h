#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace vantaro::shell {

// A session logout (SIGHUP), a kill (SIGTERM) or Ctrl+C in the terminal that started the
// program (SIGINT) closes it the way its close box does, so that no tool it started outlives
// it. The signal handler only writes the signal's number into a pipe; the notifier reads it on
// the GUI thread and calls `onSignal` there. One instance at a time; it restores the default
// handlers when it goes.
class TerminationSignals : public QObject {
  public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // 0, or the first signal that came.
    int Received() const { return received_; }
    // The program's exit code after its event loop: 128 + the signal, or `code`.
    int ExitCode(int code) const { return received_ ? 128 + received_ : code; }

  private:
    void ReadSignal();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};

}  // namespace vantaro::shell
