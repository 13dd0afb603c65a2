#include "download/download_runner.h"

#include <filesystem>

#include "core/output_plan.h"
#include "core/staged_output.h"
#include "core/step_verdict.h"
#include "download/download_folder.h"
#include "download/download_list.h"
#include "download/download_output.h"
#include "download/download_plan.h"
#include "download/download_scheduler.h"
#include "platform/file_path.h"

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
    const std::string saveFolder = controls_.Text(kSaveFolderControl);
    // What a killed run left in the folder goes before anything is planned there.
    core::RemoveAbandonedTemporaryFiles(saveFolder.empty() ? "." : saveFolder);
    const auto plan = PlanDownloads(list_, firstRow, saveFolder);
    for (int row = firstRow;; ++row) {
        scheduler_.SetCurrentRow(row);
        const auto index = static_cast<std::size_t>(row - firstRow);
        EndRow(row, RunRow(row, saveFolder, index < plan.size() ? &plan[index] : nullptr));
        // The stop request is read only here, at a row's end.
        if (scheduler_.StopRequested() || !ChainGoesOnWith(list_, row + 1)) {
            scheduler_.SetCurrentRow(row + 1);
            break;
        }
    }
    if (events_.chainEnded) events_.chainEnded();
    scheduler_.EndChain();
}

DownloadRunner::RowEnd DownloadRunner::RunRow(int row, const std::string& saveFolder,
                                              const core::RowOutputs* planned) {
    parser_.Reset();
    if (events_.mediaInfo) events_.mediaInfo({});
    const std::string name = list_.Cell(row, kName);
    const std::string address = list_.Cell(row, kAddress);
    const std::string serial = list_.Cell(row, kSerial);

    if (address.empty()) return Failed("没有下载地址");
    if (auto refusal = NameRefusal(name); !refusal.empty()) {
        Log(refusal);
        return Failed("文件名称无效");
    }
    if (!IsWebAddress(address) && !IsLocalPlaylist(address)) {
        Log("只下载 http 和 https 地址及本机的 .m3u8、.m3u 播放列表，已跳过：" + address +
            "\r\n\r\n");
        return Failed("不支持的地址");
    }
    // A row added after the chain started is planned when it is reached.
    const bool inPlan = planned && planned->source == address && !planned->paths.empty();
    core::StagedOutput staged =
        inPlan ? core::StagedOutput(planned->paths.front(), planned->found.front())
               : core::StagedOutput(OutputPath(saveFolder, name));
    const std::string finalPath = staged.PlannedPath();
    if (inPlan && !planned->notes.empty()) {
        const std::string file = platform::PathText(platform::FilePath(finalPath).filename());
        Log("第" + serial + "行与前面的行同名，保存为：" + file + "\r\n\r\n");
    }
    // The file that is there now is an earlier download of this row: the row says so, and the
    // log says that the new download will take its place.
    if (inPlan ? planned->found.front().has_value() : core::RegularFileSize(finalPath) >= 0) {
        list_.SetCell(row, kState, std::string(download_status::kAlreadyDone));
        Log("已有同名文件，下载成功后将替换：" + finalPath + "\r\n\r\n");
    }
    // A stop pressed while the row was being prepared starts no tool.
    if (scheduler_.StopRequested()) return {RowResult::Stopped, "已停止"};

    DownloadSettings settings;
    settings.toolPath = toolPath_;
    settings.threads = controls_.Text(kThreadsControl);
    settings.saveFolder = saveFolder;
    const std::string partPath = staged.TemporaryPath();
    bool completed = false;
    ToolLines lines;
    auto result = tool_.Run(
        DownloadCommand(settings, address, partPath),
        [&](std::string_view chunk) {
            lines.Feed(chunk);
            auto effect = parser_.Parse(chunk, progressBar_);
            if (!effect.log.empty()) Log(effect.log);
            if (effect.mediaInfo && events_.mediaInfo) events_.mediaInfo(*effect.mediaInfo);
            if (effect.progress) SetProgress(*effect.progress);
            if (effect.size) list_.SetCell(row, kState, *effect.size);
            completed = completed || effect.completed;
        },
        [this] { return scheduler_.StopRequested(); });

    RowEnd end = Outcome(result, lines, completed, partPath);
    std::string error;
    if (end.result == RowResult::Done) {
        if (!staged.Commit(&error)) {
            end = Failed("无法保存为 " + finalPath + "：" + error);
        } else if (auto note = core::TakenNameNote(staged); !note.empty()) {
            Log(note + "\r\n\r\n");
        }
    }
    // Whatever was not committed goes with `staged`.
    return end;
}

DownloadRunner::RowEnd DownloadRunner::Failed(std::string reason) {
    return {RowResult::Failed, std::move(reason)};
}

DownloadRunner::RowEnd DownloadRunner::Outcome(const core::RunResult& result,
                                               const ToolLines& lines, bool completed,
                                               const std::string& partPath) {
    if (result.terminated) return {RowResult::Stopped, "已停止"};
    if (!result.started) return Failed("无法启动下载工具：" + result.error);
    // Its last line is whatever it said before it fell silent, often a line of its banner.
    if (result.stalled) return Failed(core::StalledReason(result.silentSeconds));
    // A full disk says so even when the tool exits 0 after it.
    if (lines.WriteFailure() == "磁盘空间不足") return Failed(lines.WriteFailure());
    if (result.exitCode != 0) {
        return Failed(lines.LastLine().empty()
                          ? "下载工具出错退出（" + std::to_string(result.exitCode) + "）"
                          : lines.LastLine());
    }
    if (!lines.WriteFailure().empty()) return Failed(lines.WriteFailure());
    if (!lines.MissedPart().empty()) return Failed("有部分内容无法读取：" + lines.MissedPart());
    if (!completed) return Failed("下载工具没有报告完成：" + lines.LastLine());
    std::error_code error;
    const auto size = std::filesystem::file_size(platform::FilePath(partPath), error);
    if (error || size == 0) return Failed("输出文件为空");
    return {RowResult::Done, {}};
}

void DownloadRunner::EndRow(int row, const RowEnd& end) {
    SetProgress(100);
    const std::string_view state = end.result == RowResult::Done      ? download_status::kFinished
                                   : end.result == RowResult::Stopped ? download_status::kStopped
                                                                      : download_status::kFailed;
    list_.SetCell(row, kState, std::string(state));
    if (end.result == RowResult::Failed) {
        Log(std::string(download_status::kFailed) + "：" + list_.Cell(row, kName) + "：" +
            end.reason + "\r\n\r\n");
    }
    if (events_.rowEnded) events_.rowEnded(row, end.result == RowResult::Done, end.reason);
}

void DownloadRunner::Log(const std::string& text) {
    if (events_.log) events_.log(text);
}

void DownloadRunner::SetProgress(int position) {
    progressBar_ = position;
    if (events_.progress) events_.progress(position);
}

}  // namespace vantaro::download
