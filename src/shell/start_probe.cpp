#include "shell/start_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace vantaro::shell {

namespace {

double Milliseconds(clockid_t clock, double since) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - since) / 1e6;
}

// Watches every object's events until a top-level window is first exposed: the program's own
// windows need not know of it, and the minimal window of the benchmark is watched alike.
class FirstMapProbe final : public QObject {
  public:
    FirstMapProbe(double spawnedNs, bool quit) : spawnedNs_(spawnedNs), quit_(quit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || window->parent() || !window->isExposed()) return false;
        QCoreApplication::instance()->removeEventFilter(this);
        // Queued ahead of whatever the window itself queues at its exposure, so that the line
        // tells the moment the first frame is painted, before work put off until then.
        QMetaObject::invokeMethod(
            this, [this] { Report(); }, Qt::QueuedConnection);
        return false;
    }

  private:
    void Report() {
        std::fprintf(stderr, "first map: %.1f ms after exec, %.1f ms of processor time\n",
                     Milliseconds(CLOCK_MONOTONIC, spawnedNs_),
                     Milliseconds(CLOCK_PROCESS_CPUTIME_ID, 0));
        std::fflush(stderr);
        if (quit_) std::_Exit(0);
        deleteLater();
    }

    double spawnedNs_;
    bool quit_;
};

}  // namespace

void WatchFirstMapIfAsked() {
    const char* value = std::getenv("VANTARO_START_PROBE");
    if (!value || !*value) return;
    char* end = nullptr;
    const double spawnedNs = std::strtod(value, &end);
    const bool quit = std::string(end) == ":quit";
    auto* probe = new FirstMapProbe(spawnedNs, quit);
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

}  // namespace vantaro::shell
