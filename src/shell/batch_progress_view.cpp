#include "shell/batch_progress_view.h"

#include "core/batch_progress.h"
#include "core/processing_context.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"

namespace vantaro::shell {

namespace {

const QString kTitle = QStringLiteral("Vantaro");

}  // namespace

BatchProgressView::BatchProgressView(MainWindow& window, core::ProcessingContext& context)
    : QObject(&window),
      window_(window),
      context_(context),
      line_(new QLabel(window.status)),
      timer_(new QTimer(this)) {
    line_->setObjectName(QStringLiteral("批处理进度"));
    window.status->addPermanentWidget(line_);
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &BatchProgressView::Refresh);
    timer_->start();
}

void BatchProgressView::Refresh() {
    const bool running = context_.batch.Running();
    // A short batch may begin and end between two refreshes: its final figures are shown all
    // the same, once.
    const unsigned batch = context_.tally.Batches();
    if (batch == finalShown_) {
        // Nothing of the list is running: a recording, which runs on the same runner, begins
        // no batch of rows and leaves the last batch's figures and the title as they are.
        if (running) window_.setWindowTitle(kTitle);
        return;
    }
    const core::BatchProgress progress = context_.tally.Summary(
        context_.list, core::BatchTally::Clock::now(), context_.batch.StopRequested());
    if (!progress.ended) {
        line_->setText(ShownMessage(QString::fromStdString(core::BatchProgressLine(progress))));
        window_.setWindowTitle(ShownMessage(QStringLiteral("%1 - %2/%3 行 %4%")
                                                .arg(kTitle)
                                                .arg(progress.rowsDone + progress.rowsStopped)
                                                .arg(progress.rows)
                                                .arg(progress.Percent())));
    } else {
        // The batch's own rows, counted as they ended: the list may show other rows by now (a
        // drop, a hand-off from a second start). Nothing is left to estimate, so no time left.
        const std::string ends = core::BatchEndsText(progress);
        line_->setText(ShownMessage(QString::fromStdString(ends)));
        window_.setWindowTitle(kTitle);
        // A recording runs on the same runner but begins no batch of rows: only a batch of the
        // list ends with a summary of it, once.
        context_.balloons->ShowBalloon("提示:", ends, platform::BalloonIcon::Information, 10000);
        finalShown_ = batch;
    }
}

}  // namespace vantaro::shell
