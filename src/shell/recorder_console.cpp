#include "shell/recorder_console.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <mutex>
#include <string>
#include <utility>

namespace vantaro::shell {

struct RecorderConsole::State {
    std::mutex mutex;
    QPointer<QPlainTextEdit> box;  // GUI thread only; null once the box has gone
    bool clear = false;            // what has arrived since the last turn of the event loop
    std::string text;
    bool queued = false;
    bool carriageReturn = false;  // GUI thread only: the last text ended a line with "\r"

    void Apply(bool clearFirst, const QString& text);
};

// Writes runs of text at the end of the box; "\n" opens a new line, a lone "\r" makes the next
// run replace the current line.
void RecorderConsole::State::Apply(bool clearFirst, const QString& text) {
    if (clearFirst) {
        box->clear();
        carriageReturn = false;
    }
    QScrollBar* scroll = box->verticalScrollBar();
    const bool following = scroll->value() == scroll->maximum();
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        if (end == runStart) return;
        if (carriageReturn) {
            cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            carriageReturn = false;
        }
        cursor.insertText(text.mid(runStart, end - runStart));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        flushRun(i);
        runStart = i + 1;
        if (c == u'\r') {
            carriageReturn = true;
        } else {
            carriageReturn = false;
            cursor.insertBlock();
        }
    }
    flushRun(text.size());
    if (following) scroll->setValue(scroll->maximum());
}

RecorderConsole::RecorderConsole(QPlainTextEdit* box) : state_(std::make_shared<State>()) {
    state_->box = box;
}

RecorderConsole::~RecorderConsole() = default;

void RecorderConsole::Post(const recorder::ConsoleUpdate& update) {
    std::lock_guard lock(state_->mutex);
    if (update.clear) {
        state_->clear = true;
        state_->text.clear();
    }
    state_->text += update.text;
    if (state_->queued) return;
    state_->queued = true;
    // Queued on the application, which outlives every box: the box itself is looked at only on
    // the GUI thread, where it is destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state = state_] {
            bool clear = false;
            std::string text;
            {
                std::lock_guard lock(state->mutex);
                state->queued = false;
                clear = std::exchange(state->clear, false);
                text.swap(state->text);
            }
            if (!state->box) return;
            state->Apply(clear,
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        },
        Qt::QueuedConnection);
}

}  // namespace vantaro::shell
