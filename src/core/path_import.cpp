#include "core/path_import.h"

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "core/drop_import.h"
#include "platform/file_path.h"

namespace vantaro::core {

namespace fs = std::filesystem;

namespace {

// One spelling per file, so that "a/../clip.mp4" and "clip.mp4" are known as the same.
std::string SameFileKey(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(platform::FilePath(path), error);
    return platform::PathText(error ? platform::FilePath(path).lexically_normal() : canonical);
}

// The key of a file listed from a folder whose key is `folderKey`: the folder is resolved once,
// not each file in it; only a file that is itself a link (as the listing said) is resolved on
// its own.
std::string ListedFileKey(const std::string& folderKey, const ProcessingTask& row, bool link) {
    if (link) return SameFileKey(row.cells[kVideoPath]);
    return platform::PathText(platform::FilePath(folderKey) /
                              platform::FilePath(row.cells[kFileName]));
}

ProcessingTask FileRow(const std::string& path) {
    ProcessingTask row;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(platform::FilePath(path), error);
    row.cells[kVideoPath] = path;
    row.cells[kFileName] = platform::PathText(platform::FilePath(path).filename());
    row.cells[kFileSize] = FileSizeText(error ? 0 : size);
    return row;
}

}  // namespace

std::vector<ProcessingTask> ListPaths(const std::vector<std::string>& paths, std::string* error) {
    std::vector<ProcessingTask> rows;
    std::unordered_set<std::string> listed;
    auto add = [&](ProcessingTask row, std::string key) {
        if (!listed.insert(std::move(key)).second) return;
        row.cells[kId] = std::to_string(rows.size() + 1);
        rows.push_back(std::move(row));
    };
    for (const auto& path : paths) {
        std::error_code code;
        if (fs::is_directory(platform::FilePath(path), code)) {
            std::string reason;
            std::vector<bool> links;
            auto videos = ListVideos(path, &reason, &links);
            if (!reason.empty() && error && error->empty()) {
                *error = "无法列出文件夹：" + path + "（" + reason + "）";
            }
            const std::string folderKey = SameFileKey(path);
            if (!rows.empty()) {
                rows.reserve(rows.size() + videos.size());
                for (std::size_t r = 0; r < videos.size(); ++r) {
                    std::string key = ListedFileKey(folderKey, videos[r], links[r]);
                    add(std::move(videos[r]), std::move(key));
                }
                continue;
            }
            // The first folder's rows are kept where they are, not copied: a folder of 100,000
            // videos is not held twice.
            rows = std::move(videos);
            std::size_t kept = 0;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (!listed.insert(ListedFileKey(folderKey, rows[r], links[r])).second) continue;
                if (kept != r) rows[kept] = std::move(rows[r]);
                rows[kept].cells[kId] = std::to_string(kept + 1);
                ++kept;
            }
            rows.resize(kept);
        } else {
            add(FileRow(path), SameFileKey(path));
        }
    }
    return rows;
}

int AppendPaths(ProcessingList& list, const std::vector<std::string>& paths, std::string* error) {
    std::vector<ProcessingTask> rows = ListPaths(paths, error);
    if (rows.empty()) return 0;
    // One key per file, each folder resolved once: a long list of one folder costs one look.
    std::unordered_map<std::string, std::string> folderKeys;
    auto keyOf = [&folderKeys](const std::string& text) {
        const fs::path path = platform::FilePath(text);
        std::error_code linkError;
        if (fs::is_symlink(path, linkError)) return SameFileKey(text);
        const std::string folder = platform::PathText(path.parent_path());
        auto key = folderKeys.find(folder);
        if (key == folderKeys.end()) key = folderKeys.emplace(folder, SameFileKey(folder)).first;
        return platform::PathText(platform::FilePath(key->second) / path.filename());
    };
    std::unordered_set<std::string> listed;
    const int count = list.RowCount();
    for (int row = 0; row < count; ++row) listed.insert(keyOf(list.Cell(row, kVideoPath)));
    std::vector<ProcessingTask> added;
    for (auto& row : rows) {
        if (!listed.insert(keyOf(row.cells[kVideoPath])).second) continue;
        row.cells[kId] = std::to_string(count + static_cast<int>(added.size()) + 1);
        added.push_back(std::move(row));
    }
    const int appended = static_cast<int>(added.size());
    list.AppendRows(std::move(added));
    return appended;
}

}  // namespace vantaro::core
