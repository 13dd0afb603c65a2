#pragma once

#include <string>

namespace vantaro::download {

// The run directory's download folder, "已下载视频", with a trailing separator so that a file
// name can follow it directly. The chain also looks here for files already downloaded.
std::string DownloadFolder(const std::string& runDirectory);

// What the window does on every switch to the download tab: creates the download folder when
// it is missing and returns it for the save-folder box, replacing whatever was typed there.
std::string PrepareDownloadFolder(const std::string& runDirectory);

}  // namespace vantaro::download
