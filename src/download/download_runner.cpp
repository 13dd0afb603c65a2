#include "download/download_runner.h"

#include <filesystem>

#include "download/download_folder.h"
#include "download/download_list.h"
#include "download/download_scheduler.h"

namespace vantaro::download {

DownloadRunner::DownloadRunner(DownloadList& list, DownloadScheduler& scheduler,
                               const core::ControlValues& controls, std::string runDirectory,
                               std::string toolPath, DownloadEvents events)
    : list_(list),
      scheduler_(scheduler),
      controls_(controls),
      runDirectory_(std::move(runDirectory)),
      toolPath_(std::move(toolPath)),
      events_(std::move(events)) {}

DownloadRunner::~DownloadRunner() {
    StopAll();
    JoinChainThread();
}

bool DownloadRunner::Start() {
    if (!scheduler_.TryBeginChain()) return false;
    scheduler_.ClearStopRequest();
    // The earlier chain's thread has handed back the running flag as its last act.
    JoinChainThread();
    const int first = FirstRowToStart(list_);
    if (first < 0) {
        if (events_.chainEnded) events_.chainEnded();
        scheduler_.EndChain();
        return true;
    }
    std::lock_guard lock(threadMutex_);
    chainThread_ = std::thread([this, first] { RunChain(first); });
    return true;
}

void DownloadRunner::StopAll() {
    scheduler_.RequestStop();
    tool_.Terminate();
}

void DownloadRunner::WaitUntilIdle() {
    JoinChainThread();
}

void DownloadRunner::JoinChainThread() {
    std::lock_guard lock(threadMutex_);
    if (chainThread_.joinable() && chainThread_.get_id() != std::this_thread::get_id()) {
        chainThread_.join();
    }
}

void DownloadRunner::RunChain(int firstRow) {
    for (int row = firstRow;; ++row) {
        scheduler_.SetCurrentRow(row);
        EndRow(row, RunRow(row));
        // The stop request is read only here, at a row's end.
        if (scheduler_.StopRequested() || !ChainGoesOnWith(list_, row + 1)) {
            scheduler_.SetCurrentRow(row + 1);
            break;
        }
    }
    if (events_.chainEnded) events_.chainEnded();
    scheduler_.EndChain();
}

bool DownloadRunner::RunRow(int row) {
    parser_.Reset();
    if (events_.mediaInfo) events_.mediaInfo({});
    const std::string name = list_.Cell(row, kName);
    const std::string address = list_.Cell(row, kAddress);

    std::error_code error;
    if (std::filesystem::exists(DownloadFolder(runDirectory_) + name + ".mp4", error)) {
        list_.SetCell(row, kState, std::string(download_status::kAlreadyDone));
    }
    if (address.empty()) return false;
    if (auto refusal = NameRefusal(name); !refusal.empty()) {
        Log(refusal);
        return false;
    }
    // A stop pressed while the row was being prepared starts no tool.
    if (scheduler_.StopRequested()) return false;

    DownloadSettings settings;
    settings.toolPath = toolPath_;
    settings.threads = controls_.Text(kThreadsControl);
    settings.saveFolder = controls_.Text(kSaveFolderControl);
    bool completed = false;
    auto result = tool_.Run(
        DownloadCommand(settings, address, name),
        [&](std::string_view chunk) {
            auto effect = parser_.Parse(chunk, progressBar_);
            if (!effect.log.empty()) Log(effect.log);
            if (effect.mediaInfo && events_.mediaInfo) events_.mediaInfo(*effect.mediaInfo);
            if (effect.progress) SetProgress(*effect.progress);
            if (effect.size) list_.SetCell(row, kState, *effect.size);
            completed = completed || effect.completed;
        },
        [this] { return scheduler_.StopRequested(); });
    if (!result.started) {
        Log("无法启动下载工具：" + result.error + "\r\n\r\n");
    } else if (!result.terminated && (!completed || result.exitCode != 0)) {
        if (auto note = parser_.UnexplainedFailure(); !note.empty()) Log(note);
    }
    return completed && !result.terminated;
}

void DownloadRunner::EndRow(int row, bool completed) {
    SetProgress(100);
    list_.SetCell(row, kState, std::string(download_status::kFinished));
    if (events_.rowEnded) events_.rowEnded(row, completed);
}

void DownloadRunner::Log(const std::string& text) {
    if (events_.log) events_.log(text);
}

void DownloadRunner::SetProgress(int position) {
    progressBar_ = position;
    if (events_.progress) events_.progress(position);
}

}  // namespace vantaro::download
