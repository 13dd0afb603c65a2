// The window while a folder of many videos is listed: `vantaro DIR` (the folder opened as the
// program starts), a hand-off of every file of it by path, a drop, "追加" of the folder, and a
// drop with an append of the same folder asked at once (none of its files is added twice), each
// with the longest time the window's event loop did not turn (it must answer within 100 ms), and
// the memory the program holds with the rows and after they are cleared or replaced.
//
//   QT_QPA_PLATFORM=offscreen bench_gui_listing [FILES]
#include <malloc.h>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_util.h"
#include "platform/spare_memory.h"
#include "shell/desktop.h"
#include "shell/main_window.h"

using namespace vantaro;

namespace {

// The machine's load average over 1, 5 and 15 minutes: on a busy machine the gaps mean little.
std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The resident memory of this process, in MB.
double RssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// What the program's allocations hold, in MB: the rest of the Rss is code, fonts and the
// allocator's free pages it has not given back.
double InUseMb() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Turns the event loop until `done`, noting the longest gap between two turns of a 5 ms timer
// (the time the window would not have answered), `work` included.
double LongestGapMs(const std::function<void()>& work, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    QTimer::singleShot(0, [&] {
        last = clock.nsecsElapsed();
        work();
    });
    // Until the rows are there, and 50 ms more for what their arrival sets off.
    qint64 doneAt = -1;
    while (doneAt < 0 || clock.nsecsElapsed() - doneAt < 50'000'000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (doneAt < 0 && done()) doneAt = clock.nsecsElapsed();
    }
    const qint64 now = clock.nsecsElapsed();
    return static_cast<double>(std::max(longest, now - last)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // As the window program does before its threads start.
    platform::UseOneHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;

    const auto folder = bench::ScratchFolder("listing");
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "video%06d.mp4", i);
        std::ofstream(folder / name) << "x";
        paths << QString::fromStdString((folder / name).string());
    }
    const auto run = bench::ScratchFolder("listing-run");
    const double startMb = RssMb();
    auto desktop = std::make_unique<shell::Desktop>(run.string());
    shell::MainWindow& window = desktop->Window();
    window.show();
    QApplication::processEvents();
    const double windowMb = RssMb();
    QAbstractItemModel* model = window.processing->list->model();
    auto listed = [&] { return model->rowCount() == files; };
    auto cleared = [&] { return model->rowCount() == 0; };

    std::printf("%d files; window %.1f MB (process before it %.1f MB); load average %s\n", files,
                windowMb, startMb, LoadAverage().c_str());
    std::printf("%-36s %16s %10s %10s\n", "", "longest gap (ms)", "Rss (MB)", "in use");
    auto report = [&](const char* what, double gapMs) {
        std::printf("%-36s %16.1f %10.1f %10.1f\n", what, gapMs, RssMb(), InUseMb());
    };
    const QString folderPath = QString::fromStdString(folder.string());
    report("open the folder (vantaro DIR)",
           LongestGapMs([&] { desktop->Open({folderPath}); }, listed));
    QAction* clearAction = nullptr;
    for (QAction* action : window.processing->list->ContextMenu()->actions()) {
        if (action->text() == QStringLiteral("清空列表")) clearAction = action;
    }
    if (!clearAction) return 1;
    auto clear = [&] { clearAction->trigger(); };
    report("clear the list (清空列表)", LongestGapMs(clear, cleared));
    report("hand-off of every file by path", LongestGapMs([&] { desktop->Open(paths); }, listed));
    report("drop of the folder over the rows",
           LongestGapMs([&] { window.processing->AddAsDropped(folderPath); },
                        [&] { return listed() && window.processing->dropImport->Idle(); }));
    report("clear the list again", LongestGapMs(clear, cleared));
    report("append of the folder to an empty list",
           LongestGapMs([&] { window.processing->Append({folderPath}); },
                        [&] { return listed() && window.processing->dropImport->Idle(); }));
    report("drop, then at once an append of it",
           LongestGapMs(
               [&] {
                   window.processing->AddAsDropped(folderPath);
                   window.processing->Append({folderPath});
               },
               [&] { return listed() && window.processing->dropImport->Idle(); }));
    report("clear the list at last", LongestGapMs(clear, cleared));
    std::printf("load average after: %s\n", LoadAverage().c_str());
    desktop.reset();
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(run);
    return 0;
}
