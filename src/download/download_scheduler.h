#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace vantaro::download {

class DownloadList;

// Control names whose values the chain reads at each row's start.
inline constexpr const char* kThreadsControl = "编辑框_线程";
inline constexpr const char* kSaveFolderControl = "编辑框_保存路径";
inline constexpr std::string_view kDefaultThreads = "5";

// The state of the download chain: the row being downloaded, whether a chain runs, and the
// stop request of "全部停止". Shared between the window thread and the chain's thread.
class DownloadScheduler {
  public:
    int CurrentRow() const { return currentRow_; }
    void SetCurrentRow(int row) { currentRow_ = row; }
    bool Running() const { return running_; }
    // True when this call started the chain (it was not running).
    bool TryBeginChain() { return !running_.exchange(true); }
    void EndChain() { running_ = false; }
    bool StopRequested() const { return stopRequested_; }
    void RequestStop() { stopRequested_ = true; }
    // The window's create handler, a task-list import and a press of Start re-arm the chain.
    void ClearStopRequest() { stopRequested_ = false; }

  private:
    std::atomic<int> currentRow_{0};
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
};

// The row a press of Start begins with: the first row not yet "下载完成", "已经完成" or
// "下载失败" (a stopped row is taken up again); -1 when every row is. That row is taken up whatever
// it holds: one without an address or a name ends at once, so that a press of Start always gets
// past it.
int FirstRowToStart(const DownloadList& list);

// Whether the chain takes up the row: it exists and has a file name. A row without a name ends
// the chain even when rows after it are waiting.
bool ChainGoesOnWith(const DownloadList& list, int row);

// Why a row's file name is refused, or the empty text when it may be used. A name must stay
// inside the save folder, so it may hold no separator, must not be "." or "..", and must not be
// empty.
std::string NameRefusal(std::string_view name);

// The output file: the save folder, the name and ".mp4". The separator is added when the typed
// folder lacks one, so that the file lands inside that folder.
std::string OutputPath(std::string_view saveFolder, std::string_view name);

// Whether the address is fetched over http or https; such playlists may only reach further
// network addresses, never local files or other protocols.
bool IsWebAddress(std::string_view address);

// Whether the address is the path of a playlist saved on this machine: an existing regular file
// whose name ends in ".m3u8" or ".m3u". Such a playlist may only reach further local files (its
// segments and keys), never the network or another protocol.
bool IsLocalPlaylist(std::string_view address);

// The address with its scheme in lower case ("HTTP://Host/A" gives "http://Host/A"): schemes are
// case-insensitive, but the tool looks its protocols up by their lower-case names.
std::string WithLowerCaseScheme(std::string_view address);

// What one row's run needs besides the row itself.
struct DownloadSettings {
    std::string toolPath;
    std::string threads = std::string(kDefaultThreads);
    std::string saveFolder;
};

// The tool's argument vector for one row: copy the stream without re-encoding into the MP4 file
// (a path as OutputPath gives, or the hidden name it is written under), turning ADTS audio into
// the form MP4 needs. The address and the output path are one argument each, whatever they hold.
// A web address may reach only the web; any other address is taken as a local playlist, whose
// segments and keys may be only local files.
std::vector<std::string> DownloadCommand(const DownloadSettings& settings, std::string_view address,
                                         std::string_view outputFile);

}  // namespace vantaro::download
