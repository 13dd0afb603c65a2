// The processing list's view with many rows: how long a drop of 100,000 rows takes to show, and
// how the view keeps up when workers write progress cells as fast as they can.
//
//   QT_QPA_PLATFORM=offscreen bench_gui_list_view [ROWS] [UPDATES]
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <atomic>
#include <cstdio>
#include <thread>

#include "core/processing_list.h"
#include "shell/processing_list_model.h"

using namespace vantaro;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int updates = argc > 2 ? std::atoi(argv[2]) : 200000;

    core::ProcessingList list;
    shell::ProcessingListModel model(list);
    QTableView view;
    view.setModel(&model);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();

    std::vector<core::ProcessingTask> tasks(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        tasks[i].cells[core::kId] = std::to_string(i + 1);
        tasks[i].cells[core::kFileName] = "video" + std::to_string(i) + ".mp4";
    }
    QElapsedTimer timer;
    timer.start();
    list.ReplaceAll(std::move(tasks));
    while (model.rowCount() != rows) QApplication::processEvents();
    view.repaint();
    const double showSeconds = timer.nsecsElapsed() / 1e9;

    // A worker writes progress into rows spread over the list while the GUI thread keeps
    // turning its event loop; count the turns to see that it never stalls.
    std::atomic<bool> done{false};
    timer.restart();
    std::thread worker([&] {
        for (int i = 0; i < updates; ++i) {
            list.SetCell((i * 7919) % rows, core::kProgress, std::to_string(i % 100) + "%");
        }
        done = true;
    });
    long turns = 0;
    qint64 longestTurnNs = 0;
    QElapsedTimer turn;
    while (!done) {
        turn.start();
        QApplication::processEvents();
        view.viewport()->repaint();
        longestTurnNs = std::max(longestTurnNs, turn.nsecsElapsed());
        ++turns;
    }
    worker.join();
    QApplication::processEvents();
    const double updateSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("rows:                          %d\n", rows);
    std::printf("drop to shown:                 %.3f s\n", showSeconds);
    std::printf("cell updates from a worker:    %d in %.3f s (%.0f per second)\n", updates,
                updateSeconds, updates / updateSeconds);
    std::printf("event-loop turns meanwhile:    %ld, longest %.1f ms\n", turns,
                longestTurnNs / 1e6);
    return 0;
}
