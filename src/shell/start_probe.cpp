#include "shell/start_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace vantaro::shell {

namespace {

double MillisecondsSince(double steadyNs) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return (static_cast<double>(std::chrono::nanoseconds(now).count()) - steadyNs) / 1e6;
}

// The processor time of all the program's threads so far.
double ProcessorMilliseconds() {
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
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
                     MillisecondsSince(spawnedNs_), ProcessorMilliseconds());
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
