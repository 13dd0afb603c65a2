#include "core/path_import.h"

#include <filesystem>
#include <set>

#include "core/drop_import.h"

namespace vantaro::core {

namespace fs = std::filesystem;

namespace {

// One spelling per file, so that "a/../clip.mp4" and "clip.mp4" are known as the same.
std::string SameFileKey(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? fs::path(path).lexically_normal().string() : canonical.string();
}

ProcessingTask FileRow(const std::string& path) {
    ProcessingTask row;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    row.cells[kVideoPath] = path;
    row.cells[kFileName] = fs::path(path).filename().string();
    row.cells[kFileSize] = FileSizeText(error ? 0 : size);
    return row;
}

}  // namespace

std::vector<ProcessingTask> ListPaths(const std::vector<std::string>& paths) {
    std::vector<ProcessingTask> rows;
    std::set<std::string> listed;
    auto add = [&](ProcessingTask row) {
        if (!listed.insert(SameFileKey(row.cells[kVideoPath])).second) return;
        row.cells[kId] = std::to_string(rows.size() + 1);
        rows.push_back(std::move(row));
    };
    for (const auto& path : paths) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (auto& row : ListVideos(path)) add(std::move(row));
        } else {
            add(FileRow(path));
        }
    }
    return rows;
}

}  // namespace vantaro::core
