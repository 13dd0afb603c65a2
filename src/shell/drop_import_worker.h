#pragma once

#include <QObject>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/drop_import.h"

namespace vantaro::core {
class ProcessingList;
}

namespace vantaro::shell {

// Every way paths reach the processing list in the window: drops, picked files and folders and
// paths handed to the window replace the list with the videos of a folder; "追加" adds to it. A
// folder of 100,000 files takes a second to list, so the listing (the core's DropImport and
// AppendPaths) runs on a thread of this object's, and the list's model learns of the new rows in
// one reset. The GUI thread never waits for it: a request is put on a queue under a lock held
// only for that, and its answer comes back as a queued call, so the window answers while a folder
// is listed.
//
// Requests are served in the order asked. Of those waiting together, a replace overrides every
// request before it (each would be replaced at once), so only the last replace with a path that
// exists is listed, followed by the appends asked after it, each in turn: an append asked while
// a folder is listed lands after that folder's rows, and a file already on the list, or added by
// an earlier append, is not added twice.
class DropImportWorker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool idle READ Idle)
  public:
    explicit DropImportWorker(core::ProcessingList& list, QObject* parent = nullptr);
    ~DropImportWorker() override;

    // Replaces the list with the videos of the last of these paths that exists (a file's folder,
    // or a folder itself). `missing` runs on the GUI thread, in order, with the paths that are
    // not there (empty when every one is); nothing is replaced when none of them is there.
    void Replace(QStringList paths, std::function<void(const QStringList& missing)> missing = {});
    // "追加": adds the rows core::AppendPaths gives for these paths after the list as the
    // requests before this one leave it. `done` runs on the GUI thread with the first folder that
    // could not be listed, said for the user (empty when every one was).
    void Append(QStringList paths, std::function<void(const std::string& error)> done = {});
    // "清空列表": empties the list now when nothing is being listed; otherwise after the requests
    // asked before it, so that a folder still being listed does not fill the list again after the
    // user emptied it.
    void Clear();
    // Asked on the GUI thread at each request: how its folders are listed.
    std::function<core::ListingOptions()> listing;
    // Runs on the GUI thread after a round of listings, with the files of other video types they
    // left out.
    std::function<void(const core::LeftOutVideos&)> leftOut;
    // Whether every request asked so far has been served and answered (GUI thread).
    bool Idle() const;

    // Tests only: runs on the listing thread before each round of listings, so that a test can
    // hold the thread while the GUI thread goes on. Set before the first request.
    std::function<void()> beforeListing;

  private:
    enum class Kind { Replace, Append, Clear };
    struct Request {
        Kind kind;
        unsigned serial;
        QStringList paths;
        core::ListingOptions options;
    };
    struct Answer {
        unsigned serial;
        QStringList missing;
        std::string error;
    };
    struct Round {
        std::vector<Answer> answers;
        core::LeftOutVideos leftOut;
    };
    void Ask(Kind kind, QStringList paths, std::function<void(const Answer&)> answer);
    void Run();
    // Listing thread: serves requests taken together and says how each went.
    Round Serve(std::vector<Request>& requests);
    // GUI thread: hands a round's answers to the requests' callers, in order.
    void Deliver(const Round& round);

    core::ProcessingList& list_;
    // Shared with the listing thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Request> queue_;
    bool stopping_ = false;
    std::thread thread_;
    // The GUI thread's own.
    unsigned asked_ = 0;
    unsigned answered_ = 0;
    std::unordered_map<unsigned, std::function<void(const Answer&)>> callers_;
};

}  // namespace vantaro::shell
