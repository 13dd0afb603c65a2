/*
 * Runs the download subcommand, which fetches a task list's rows with the tool through a
 * DownloadRunner rather than the processing batch. RunDownload checks the task list and the save
 * folder, imports the rows, then either prints a dry-run plan or starts the runner, whose events
 * fill one RowOutcome per row under a mutex. Once the runner is idle, WriteReport prints the rows
 * as a table with notes or as JSON, and the exit code says whether every row completed.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

#include "cli_arguments.h"
#include "commands.h"
#include "core/control_values.h"
#include "core/paths.h"
#include "core/tool_runner.h"
#include "core/utf8_text.h"
#include "download/download_folder.h"
#include "download/download_list.h"
#include "download/download_plan.h"
#include "download/download_runner.h"
#include "download/download_scheduler.h"
#include "download/task_list_import.h"
#include "platform/file_path.h"
#include "platform/process.h"
#include "platform/run_directory.h"
#include "platform/tool_location.h"
#include "row_report.h"
#include "shown_text.h"
#include "signal_stop.h"

namespace vantaro::cli {

namespace {

constexpr const char* kDownloadUsage =
    "usage: vantaro-cli download [--threads N] [--save DIR] [--json] [--dry-run] TASKLIST";

// The log box's line ends as a terminal wants them, and text that is not UTF-8 shown as U+FFFD.
std::string TerminalText(const std::string& text) {
    // Invalid UTF-8 is replaced first, then every carriage return is dropped, so "a\r\nb" becomes
    // "a\nb".
    std::string out;
    for (char c : core::ValidUtf8(text)) {
        if (c != '\r') out += c;
    }
    return out;
}

// The media-information label without the line break it begins with.
std::string InfoLine(const std::string& label) {
    // An empty label, or one made only of line breaks, gives an empty string.
    auto first = label.find_first_not_of("\r\n");
    return first == std::string::npos ? std::string() : TerminalText(label.substr(first));
}

// One row's end as the runner reported it; mediaInfo is the latest media label seen when that row
// ended.
struct RowOutcome {
    bool completed = false;
    std::string reason;
    std::string mediaInfo;
};

void WriteReport(std::ostream& out, const std::vector<download::DownloadTask>& rows,
                 const std::vector<RowOutcome>& outcomes, bool json) {
    if (json) {
        // Each column's header becomes a key, followed by 视频信息 and completed; 原因 is added only for
        // a non-empty reason.
        out << "{\"rows\":[";
        for (std::size_t r = 0; r < rows.size(); ++r) {
            out << (r ? "," : "") << "{";
            for (int c = 0; c < download::kDownloadColumnCount; ++c) {
                out << JsonString(std::string(download::kDownloadColumnHeaders[c])) << ":"
                    << JsonString(rows[r].cells[c]) << ",";
            }
            out << "\"视频信息\":" << JsonString(outcomes[r].mediaInfo)
                << ",\"completed\":" << (outcomes[r].completed ? "true" : "false");
            if (!outcomes[r].reason.empty()) out << ",\"原因\":" << JsonString(outcomes[r].reason);
            out << "}";
        }
        out << "]}\n";
        return;
    }
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : rows) cells.emplace_back(row.cells.begin(), row.cells.end());
    std::vector<std::string> headers;
    for (auto header : download::kDownloadColumnHeaders) headers.push_back(Shown(header));
    // Only the headers and the state column pass through Shown; names and addresses print as
    // stored.
    for (auto& row : cells) row[download::kState] = Shown(row[download::kState]);
    WriteTextTable(out, headers, cells);
    // After the table, each row with media information or a reason gets a line of its own,
    // prefixed with its serial and name.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string row = "[" + rows[r].cells[download::kSerial] + "] " +
                                TerminalText(rows[r].cells[download::kName]) + "  ";
        if (!outcomes[r].mediaInfo.empty()) out << row << outcomes[r].mediaInfo << "\n";
        if (!outcomes[r].reason.empty()) {
            out << row << Shown("原因：" + TerminalText(outcomes[r].reason)) << "\n";
        }
    }
}

// --dry-run: what each row would fetch and where the planner would write it, with the tool's
// argument vector; nothing is fetched, made or written.
int PrintDownloadDryRun(const download::DownloadList& list,
                        const download::DownloadSettings& settings, bool json) {
    // A negative first row means nothing is left to start: the plan stays empty and the loop below
    // never runs.
    const int first = download::FirstRowToStart(list);
    const auto plan = first < 0 ? std::vector<core::RowOutputs>{}
                                : download::PlanDownloads(list, first, settings.saveFolder);
    if (json) std::cout << "{\"dry_run\":true,\"rows\":[";
    // Walks on from the first row while the chain goes on; plan entries count from that row, so
    // the loop stops once it passes the plan's end.
    for (int row = first; row >= 0 && (row == first || download::ChainGoesOnWith(list, row));
         ++row) {
        const auto index = static_cast<std::size_t>(row - first);
        if (index >= plan.size()) break;
        const std::string address = list.Cell(row, download::kAddress);
        // The name's refusal is a line of the log: its line ends go.
        std::string refusal = TerminalText(download::NameRefusal(list.Cell(row, download::kName)));
        while (!refusal.empty() && refusal.back() == '\n') refusal.pop_back();
        // The address check applies only when the name was accepted, so a name's refusal is the
        // one shown.
        if (refusal.empty() && !download::IsWebAddress(address) &&
            !download::IsLocalPlaylist(address)) {
            refusal = "不支持的地址";
        }
        std::vector<std::string> outputs;
        std::vector<std::string> argv;
        // Outputs and the argument vector are filled only for an accepted row with a planned path;
        // a refused row shows its reason instead.
        if (refusal.empty() && !plan[index].paths.empty()) {
            outputs.push_back(plan[index].paths.front());
            argv = download::DownloadCommand(settings, address, outputs.front());
        }
        if (json) {
            // Rows are numbered from 1 in JSON, while index, counted from the first planned row,
            // only decides the separating comma.
            std::cout << (index ? "," : "") << "{\"row\":" << row + 1
                      << ",\"input\":" << JsonString(address)
                      << ",\"outputs\":" << JsonStrings(outputs) << ",\"argv\":["
                      << (argv.empty() ? std::string() : JsonStrings(argv)) << "],\"reason\":"
                      << (refusal.empty() ? std::string("null") : JsonString(refusal)) << "}";
            continue;
        }
        std::cout << "[" << list.Cell(row, download::kSerial) << "] " << TerminalText(address)
                  << "\n";
        for (const auto& path : outputs) std::cout << "    -> " << path << "\n";
        if (!argv.empty()) std::cout << "    $ " << core::DisplayCommand(argv) << "\n";
        if (!refusal.empty()) std::cout << "    " << Shown("原因：") << Shown(refusal) << "\n";
    }
    if (json) {
        std::cout << "]}\n";
    } else {
        std::cerr << Shown("只是预演：没有创建、写入或删除任何东西。") << "\n";
    }
    // A dry run reports success whatever reasons its rows carry.
    return kExitAllDone;
}

}  // namespace

int RunDownload(const std::vector<std::string>& args) {
    CliArguments options(args, "download");
    if (!options.Error().empty()) return Refuse(options.Error());
    // Exactly one task list is taken; none or several give the usage line as the refusal.
    if (options.Positional().size() != 1) return Refuse(kDownloadUsage);

    const bool dryRun = options.Has("dry-run");
    const std::string runDirectory = platform::RunDirectory();
    const std::string taskList = options.Positional()[0];
    // A directory is refused separately, since opening a path as a stream does not prove it is a
    // file.
    if (!std::ifstream(platform::FilePath(taskList), std::ios::binary) ||
        std::filesystem::is_directory(platform::FilePath(taskList))) {
        return Refuse("无法读取任务列表：" + taskList);
    }
    std::string saveFolder;
    if (auto save = options.Value("save")) {
        // Joining with an empty part gives the folder a trailing separator, and the folder must
        // already exist. Without --save, a dry run only names the default folder while a real run
        // prepares it.
        saveFolder = core::JoinPath(core::AbsolutePath(*save), "");
        if (!std::filesystem::is_directory(platform::FilePath(saveFolder)))
            return Refuse("保存路径不存在：" + *save);
    } else if (dryRun) {
        saveFolder = download::DownloadFolder(runDirectory);
    } else {
        saveFolder = download::PrepareDownloadFolder(runDirectory);
    }
    auto tool = platform::LocateTool(runDirectory, platform::ToolUse::Processing);
    if (!tool.Found()) return Refuse(platform::MissingToolMessage(tool));
    std::cerr << "ffmpeg: " << tool.path << "\n";

    download::DownloadList list;
    download::DownloadScheduler scheduler;
    for (const auto& note : download::ImportTaskList(list, scheduler, taskList, true).notes) {
        std::cerr << TerminalText(note) << std::flush;
    }
    if (dryRun) {
        download::DownloadSettings settings;
        settings.toolPath = tool.path;
        settings.threads = options.ValueOr("threads", std::string(download::kDefaultThreads));
        settings.saveFolder = saveFolder;
        return PrintDownloadDryRun(list, settings, options.Has("json"));
    }
    core::ControlValues controls;
    controls.Set(download::kThreadsControl,
                 options.ValueOr("threads", std::string(download::kDefaultThreads)));
    controls.Set(download::kSaveFolderControl, saveFolder);

    // One outcome per imported row, written from the runner's events under outcomeMutex, which
    // also guards mediaInfo.
    std::vector<RowOutcome> outcomes(static_cast<std::size_t>(list.RowCount()));
    std::mutex outcomeMutex;
    std::string mediaInfo;
    download::DownloadEvents events;
    events.log = [](const std::string& text) {
        std::cerr << ShownLogLine(TerminalText(text)) << std::flush;
    };
    // Keeps only the latest label; it is copied into every row that ends after it until a new
    // label replaces it.
    events.mediaInfo = [&](const std::string& text) {
        std::lock_guard lock(outcomeMutex);
        mediaInfo = InfoLine(text);
    };
    events.rowEnded = [&](int row, bool completed, const std::string& reason) {
        std::lock_guard lock(outcomeMutex);
        // Row numbers outside the imported list are ignored.
        if (row < 0 || row >= static_cast<int>(outcomes.size())) return;
        outcomes[row] = {completed, reason, mediaInfo};
    };
    download::DownloadRunner runner(list, scheduler, controls, runDirectory, tool.path, events);
    // A signal stops the chain as "全部停止" does; the rows are still printed.
    SignalStopScope signalStop([&runner] {
        runner.StopAll();
        platform::ChildProcess::TerminateAll();
    });
    runner.Start();
    // Start re-arms the chain: a signal that came before it must stop it again.
    if (ReceivedSignal() != 0) runner.StopAll();
    runner.WaitUntilIdle();

    // Held while the report is written, so a late event cannot change the outcomes halfway through
    // printing.
    std::lock_guard lock(outcomeMutex);
    WriteReport(std::cout, list.Rows(), outcomes, options.Has("json"));
    // Starts false for an empty list, so a task list with no rows exits with kExitSomeFailed.
    bool allCompleted = !outcomes.empty();
    for (const auto& outcome : outcomes) allCompleted = allCompleted && outcome.completed;
    return allCompleted ? kExitAllDone : kExitSomeFailed;
}

}  // namespace vantaro::cli
