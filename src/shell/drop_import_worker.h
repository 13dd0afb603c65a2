#pragma once

#include <QObject>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantaro::core {
class ProcessingList;
}

namespace vantaro::shell {

// Drops, picked files and paths handed to the window replace the processing list with the videos
// of a folder. A folder of 100,000 files takes a second to list, so the listing (the core's
// DropImport) runs on a thread of this object's, and the list's model learns of the new rows in
// one reset. A request waits briefly for its listing, so a small folder's rows are there when
// the call returns, as a drop's always were; a large one comes in later while the window goes on
// answering. Requests are served in order; of those waiting together only the last path that
// exists is listed, since each one would replace the rows of the one before at once.
class DropImportWorker : public QObject {
    Q_OBJECT
  public:
    explicit DropImportWorker(core::ProcessingList& list, QObject* parent = nullptr);
    ~DropImportWorker() override;

    // Replaces the list with the videos of the last of these paths that exists (a file's folder,
    // or a folder itself). `missing` runs on the GUI thread, in order, with the paths that are
    // not there (empty when every one is); nothing is replaced when none of them is there.
    void Replace(QStringList paths, std::function<void(const QStringList& missing)> missing = {});
    // Whether no listing is waiting or running.
    bool Idle() const;
    // Waits at most this long for the listings asked so far (the GUI thread: tests only).
    bool WaitIdle(int milliseconds) const;

  private:
    struct Request {
        QStringList paths;
        std::function<void(const QStringList&)> missing;
    };
    void Run();
    // GUI thread: tells the missing paths of the requests listed so far, in order.
    void Deliver();

    core::ProcessingList& list_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Request> queue_;
    std::vector<Request> finished_;  // paths: the missing ones
    unsigned asked_ = 0;             // requests made
    unsigned done_ = 0;              // requests served
    unsigned taken_ = 0;             // requests the thread has begun to serve
    std::chrono::steady_clock::time_point takenAt_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vantaro::shell
