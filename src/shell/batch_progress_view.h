#pragma once

#include <QLabel>
#include <QObject>
#include <QTimer>

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::shell {

class MainWindow;

// Shows the processing batch as a whole while it runs: rows done of rows, media seconds done of
// media seconds and the time left of the rows that can still run, in the status bar and in the
// window's title; at its end, in the status bar and one notice, how every row of the batch ended
// (done, failed, stopped, not started). It reads the batch's tally a few times a second and never
// walks the list.
class BatchProgressView : public QObject {
    Q_OBJECT
  public:
    BatchProgressView(MainWindow& window, core::ProcessingContext& context);
    QLabel* Line() const { return line_; }
    // One refresh, as the timer makes it.
    void Refresh();

  private:
    MainWindow& window_;
    core::ProcessingContext& context_;
    QLabel* line_;
    QTimer* timer_;
    unsigned finalShown_ = 0;  // the batch whose final figures are up
};

}  // namespace vantaro::shell
