#include "shell/drop_import_worker.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>

#include "core/drop_import.h"
#include "core/processing_list.h"
#include "platform/spare_memory.h"

namespace vantaro::shell {

namespace {
// Long enough for a folder of a few thousand files, short enough that the window still answers.
constexpr auto kShortWait = std::chrono::milliseconds(30);
// However long the thread takes to start listing.
constexpr auto kLongestWait = std::chrono::milliseconds(1000);
}  // namespace

DropImportWorker::DropImportWorker(core::ProcessingList& list, QObject* parent)
    : QObject(parent), list_(list) {}

DropImportWorker::~DropImportWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DropImportWorker::Replace(QStringList paths,
                               std::function<void(const QStringList& missing)> missing) {
    if (paths.isEmpty()) return;
    unsigned serial = 0;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(paths), std::move(missing)});
        serial = ++asked_;
        // Started at the first drop: a window that is only looked at needs no thread.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
    // The short wait counts from when the listing starts: on a busy machine the thread may take
    // a while to get going, and a small folder should still be listed when this returns.
    // Behind a listing already running it waits no longer than the short wait.
    std::unique_lock lock(mutex_);
    const auto entered = std::chrono::steady_clock::now();
    const auto limit = entered + kLongestWait;
    while (done_ < serial) {
        auto deadline = limit;
        if (taken_ >= serial) {
            deadline = std::min(deadline, takenAt_ + kShortWait);
        } else if (taken_ > done_) {
            deadline = entered + kShortWait;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        changed_.wait_until(lock, deadline);
    }
    const bool done = done_ >= serial;
    lock.unlock();
    if (done) Deliver();
}

bool DropImportWorker::Idle() const {
    std::lock_guard lock(mutex_);
    return done_ == asked_;
}

bool DropImportWorker::WaitIdle(int milliseconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [&] { return done_ == asked_; });
}

void DropImportWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        // Everything asked so far at once: only the last path that exists is listed, since each
        // one replaces the list the one before made.
        std::vector<Request> requests;
        requests.swap(queue_);
        taken_ = done_ + static_cast<unsigned>(requests.size());
        takenAt_ = std::chrono::steady_clock::now();
        changed_.notify_all();
        lock.unlock();

        QString last;
        for (Request& request : requests) {
            QStringList missing;
            for (const QString& path : request.paths) {
                if (QFileInfo::exists(path)) {
                    last = path;
                } else {
                    missing << path;
                }
            }
            request.paths = std::move(missing);
        }
        // A path that is not there would list as an empty folder and clear the list.
        if (!last.isEmpty()) {
            core::DropImport(list_, last.toStdString());
            // The rows replaced may have been many: their pages go back to the system.
            platform::ReturnSpareMemory();
        }

        lock.lock();
        done_ += static_cast<unsigned>(requests.size());
        for (Request& request : requests) finished_.push_back(std::move(request));
        changed_.notify_all();
        QMetaObject::invokeMethod(this, &DropImportWorker::Deliver, Qt::QueuedConnection);
    }
}

void DropImportWorker::Deliver() {
    std::vector<Request> finished;
    {
        std::lock_guard lock(mutex_);
        finished.swap(finished_);
    }
    for (const Request& request : finished) {
        if (request.missing) request.missing(request.paths);
    }
}

}  // namespace vantaro::shell
