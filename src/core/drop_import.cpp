#include "core/drop_import.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/text_rules.h"
#include "platform/file_path.h"
#include "platform/folder_listing.h"

namespace vantaro::core {

namespace fs = std::filesystem;

namespace {

constexpr int kListedKinds = static_cast<int>(std::size(kVideoExtensions));

// Index into kVideoExtensions, then into kOtherVideoExtensions counted on from there, or -1 when
// the name is not a video.
int VideoGroup(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return -1;
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (int i = 0; i < kListedKinds; ++i) {
        if (extension == kVideoExtensions[i]) return i;
    }
    for (int i = 0; i < static_cast<int>(kOtherVideoTypeCount); ++i) {
        if (extension == kOtherVideoExtensions[i]) return kListedKinds + i;
    }
    return -1;
}

}  // namespace

int LeftOutVideos::Total() const {
    int total = 0;
    for (int count : counts) total += count;
    return total;
}

std::string LeftOutVideos::TypesText() const {
    std::string text;
    for (std::size_t i = 0; i < kOtherVideoTypeCount; ++i) {
        if (counts[i] == 0) continue;
        if (!text.empty()) text += ", ";
        text += std::string(kOtherVideoExtensions[i]) + " × " + std::to_string(counts[i]);
    }
    return text;
}

void LeftOutVideos::Add(const LeftOutVideos& other) {
    for (std::size_t i = 0; i < kOtherVideoTypeCount; ++i) counts[i] += other.counts[i];
}

std::string DropFolder(const std::string& droppedPath) {
    std::error_code error;
    if (fs::is_directory(platform::FilePath(droppedPath), error)) return droppedPath;
    const std::string separators = {'/',
                                    static_cast<char>(std::filesystem::path::preferred_separator)};
    auto slash = droppedPath.find_last_of(separators);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return droppedPath.substr(0, slash);
}

std::vector<ProcessingTask> ListVideos(const std::string& folder, std::string* error,
                                       std::vector<bool>* links, const ListingOptions& options,
                                       LeftOutVideos* leftOut) {
    struct Found {
        int group;
        std::string name;
        std::uintmax_t size;
        bool link;
    };
    std::vector<Found> found;
    for (auto& entry : platform::ListFolder(folder, error)) {
        const int group = VideoGroup(entry.name);
        if (group < 0 || !entry.regularFile) continue;
        if (group >= kListedKinds && !options.allVideoTypes) {
            if (leftOut) ++leftOut->counts[static_cast<std::size_t>(group - kListedKinds)];
            continue;
        }
        found.push_back({group, std::move(entry.name), entry.size, entry.link});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.group != b.group ? a.group < b.group : a.name < b.name;
    });

    std::vector<ProcessingTask> rows;
    rows.reserve(found.size());
    if (links) links->clear();
    for (auto& file : found) {
        if (links) links->push_back(file.link);
        ProcessingTask row;
        row.cells[kId] = std::to_string(rows.size() + 1);
        row.cells[kVideoPath] = JoinPath(folder, file.name);
        row.cells[kFileSize] = FileSizeText(file.size);
        row.cells[kFileName] = std::move(file.name);
        rows.push_back(std::move(row));
    }
    return rows;
}

LeftOutVideos DropImport(ProcessingList& list, const std::string& droppedPath,
                         const ListingOptions& options) {
    LeftOutVideos leftOut;
    list.ReplaceAll(ListVideos(DropFolder(droppedPath), nullptr, nullptr, options, &leftOut));
    return leftOut;
}

std::string FileStem(std::string_view fileName) {
    auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::string(fileName);
    return std::string(fileName.substr(0, dot));
}

std::string FileSizeText(std::uintmax_t bytes) {
    return TwoDecimalsText(static_cast<double>(bytes) / 1048576.0) + " MB";
}

}  // namespace vantaro::core
