#include "shell/drop_import_worker.h"

#include <QFileInfo>
#include <utility>

#include "core/drop_import.h"
#include "core/list_commands.h"
#include "core/path_import.h"
#include "core/processing_list.h"
#include "platform/spare_memory.h"

namespace vantaro::shell {

DropImportWorker::DropImportWorker(core::ProcessingList& list, QObject* parent)
    : QObject(parent), list_(list) {
    setObjectName(QStringLiteral("列表导入"));
}

DropImportWorker::~DropImportWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DropImportWorker::Replace(QStringList paths,
                               std::function<void(const QStringList& missing)> missing) {
    if (paths.isEmpty()) return;
    Ask(Kind::Replace, std::move(paths), [missing = std::move(missing)](const Answer& answer) {
        if (missing) missing(answer.missing);
    });
}

void DropImportWorker::Append(QStringList paths, std::function<void(const std::string&)> done) {
    if (paths.isEmpty()) return;
    Ask(Kind::Append, std::move(paths), [done = std::move(done)](const Answer& answer) {
        if (done) done(answer.error);
    });
}

void DropImportWorker::Clear() {
    if (Idle()) {
        core::ClearRows(list_);
        // A long list's pages stay with the allocator otherwise; after the view has let go of
        // its rows too (its reset is queued before this).
        QMetaObject::invokeMethod(this, &platform::ReturnSpareMemory, Qt::QueuedConnection);
        return;
    }
    Ask(Kind::Clear, {}, {});
}

void DropImportWorker::Ask(Kind kind, QStringList paths,
                           std::function<void(const Answer&)> answer) {
    const unsigned serial = ++asked_;
    callers_.emplace(serial, std::move(answer));
    Request request{kind, serial, std::move(paths), listing ? listing() : core::ListingOptions{}};
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(request));
        // Started at the first request: a window that is only looked at needs no thread.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

bool DropImportWorker::Idle() const {
    return answered_ == asked_;
}

void DropImportWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        // Everything asked so far at once: a replace makes the requests before it moot.
        std::vector<Request> requests;
        requests.swap(queue_);
        lock.unlock();
        if (beforeListing) beforeListing();
        auto round = std::make_shared<const Round>(Serve(requests));
        // Dropped, with the answer, when this object is gone before the GUI thread gets to it.
        QMetaObject::invokeMethod(
            this, [this, round] { Deliver(*round); }, Qt::QueuedConnection);
        lock.lock();
    }
}

DropImportWorker::Round DropImportWorker::Serve(std::vector<Request>& requests) {
    Round round;
    // The last replace with a path that is there lists its folder (or the last clear empties the
    // list); the appends after it follow.
    bool clearing = false;
    QString replacement;
    core::ListingOptions replacementOptions;
    std::vector<std::size_t> appends;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        Request& request = requests[i];
        round.answers.push_back({request.serial, {}, {}});
        if (request.kind == Kind::Append) {
            appends.push_back(i);
            continue;
        }
        if (request.kind == Kind::Clear) {
            clearing = true;
            replacement.clear();
            appends.clear();
            continue;
        }
        // A path that is not there would list as an empty folder and clear the list.
        QString last;
        for (const QString& path : request.paths) {
            if (QFileInfo::exists(path)) {
                last = path;
            } else {
                round.answers.back().missing << path;
            }
        }
        if (last.isEmpty()) continue;
        replacement = last;
        replacementOptions = request.options;
        clearing = false;
        appends.clear();
    }
    if (!replacement.isEmpty()) {
        round.leftOut = core::DropImport(list_, replacement.toStdString(), replacementOptions);
    } else if (clearing) {
        core::ClearRows(list_);
    }
    // The rows replaced may have been many: their pages go back to the system.
    if (!replacement.isEmpty() || clearing) platform::ReturnSpareMemory();
    for (std::size_t i : appends) {
        std::vector<std::string> texts;
        for (const QString& path : requests[i].paths) texts.push_back(path.toStdString());
        core::LeftOutVideos leftOut;
        core::AppendPaths(list_, texts, &round.answers[i].error, requests[i].options, &leftOut);
        round.leftOut.Add(leftOut);
    }
    return round;
}

void DropImportWorker::Deliver(const Round& round) {
    // Counted first: a caller told of its answer finds this request served.
    answered_ += static_cast<unsigned>(round.answers.size());
    if (leftOut) leftOut(round.leftOut);
    for (const Answer& answer : round.answers) {
        auto caller = callers_.find(answer.serial);
        if (caller == callers_.end()) continue;
        auto call = std::move(caller->second);
        callers_.erase(caller);
        if (call) call(answer);
    }
}

}  // namespace vantaro::shell
