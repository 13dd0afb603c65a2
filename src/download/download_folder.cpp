#include "download/download_folder.h"

#include <filesystem>

#include "core/paths.h"
#include "platform/file_path.h"

namespace vantaro::download {

std::string DownloadFolder(const std::string& runDirectory) {
    return core::JoinPath(runDirectory, "已下载视频") + "/";
}

std::string PrepareDownloadFolder(const std::string& runDirectory) {
    std::string folder = DownloadFolder(runDirectory);
    std::error_code error;
    // A folder that cannot be made shows later as the tool's own complaint in the log.
    std::filesystem::create_directories(platform::FilePath(folder), error);
    return folder;
}

}  // namespace vantaro::download
