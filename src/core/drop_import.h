#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/paths.h"
#include "core/processing_list.h"

namespace vantaro::core {

// Name patterns of the videos an import lists, in listing order.
inline constexpr std::string_view kVideoExtensions[] = {".mp4", ".flv", ".mkv", ".ts",
                                                        ".avi", ".wmv", ".rmvb"};

// Common video types that a listing leaves out unless asked for them: it counts them instead, so
// that the user learns of them. Asked for, they are listed after the kinds above, in this order.
inline constexpr std::string_view kOtherVideoExtensions[] = {".mov",  ".m4v",  ".webm", ".mpg",
                                                             ".mpeg", ".m2ts", ".mts",  ".3gp"};
inline constexpr std::size_t kOtherVideoTypeCount = std::size(kOtherVideoExtensions);

// The check box on the 软件设置 page that asks for the other video types.
inline constexpr const char* kAllVideoTypesControl = "选择框_其他视频格式";

// How a folder is listed.
struct ListingOptions {
    // The other video types are listed too, instead of being counted.
    bool allVideoTypes = false;
};

// The files of the other video types that a listing left out, by type (as kOtherVideoExtensions).
struct LeftOutVideos {
    std::array<int, kOtherVideoTypeCount> counts{};
    int Total() const;
    // Each type left out with its count, in the order of kOtherVideoExtensions: ".mov × 2,
    // .webm × 1"; empty when nothing was left out.
    std::string TypesText() const;
    void Add(const LeftOutVideos& other);
};

// The folder whose videos a drop lists: a dropped folder itself, or a dropped file's folder.
std::string DropFolder(const std::string& droppedPath);

// Rows for every video of the folder: grouped by extension in the order above (matched without
// regard to case), by name within a group, numbered from 1. Subfolders are not entered. When the
// folder cannot be listed, `error` (if given) gets the system's reason. `links` (if given) gets,
// row by row, whether the file is a symbolic link, as the listing told it. Files of the other
// video types are listed as `options` asks, or counted in `leftOut` (if given).
std::vector<ProcessingTask> ListVideos(const std::string& folder, std::string* error = nullptr,
                                       std::vector<bool>* links = nullptr,
                                       const ListingOptions& options = {},
                                       LeftOutVideos* leftOut = nullptr);

// A drop on the processing list: replaces every row with the videos of the dropped path's folder.
// Returns the files of other video types it left out.
LeftOutVideos DropImport(ProcessingList& list, const std::string& droppedPath,
                         const ListingOptions& options = {});

// The file name without its extension (the text after its last dot); a name without a dot is its
// own stem. Outputs are named from it, so 1.ts, 2.ts and 3.ts stay three files.
std::string FileStem(std::string_view fileName);

// A size in bytes as mebibytes rounded to two decimals, followed by " MB".
std::string FileSizeText(std::uintmax_t bytes);

}  // namespace vantaro::core
