#include "shell/console_feed.h"

#include <mutex>
#include <string>

namespace vantaro::shell {

struct ConsoleFeed::State {
    std::mutex mutex;
    QPlainTextEdit* box = nullptr;  // null once the feed has gone
    std::string latest;
    bool queued = false;
};

ConsoleFeed::ConsoleFeed(QPlainTextEdit* box) : state_(std::make_shared<State>()) {
    state_->box = box;
}

ConsoleFeed::~ConsoleFeed() {
    std::lock_guard lock(state_->mutex);
    state_->box = nullptr;
}

void ConsoleFeed::Post(std::string_view chunk) {
    std::lock_guard lock(state_->mutex);
    if (!state_->box) return;
    state_->latest.assign(chunk);
    if (state_->queued) return;
    state_->queued = true;
    QMetaObject::invokeMethod(
        state_->box,
        [state = state_] {
            QString text;
            QPlainTextEdit* box = nullptr;
            {
                std::lock_guard lock(state->mutex);
                state->queued = false;
                box = state->box;
                text = QString::fromUtf8(state->latest.data(),
                                         static_cast<qsizetype>(state->latest.size()));
            }
            if (box) box->setPlainText(text);
        },
        Qt::QueuedConnection);
}

}  // namespace vantaro::shell
