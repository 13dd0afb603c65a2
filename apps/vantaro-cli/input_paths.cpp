#include "input_paths.h"

#include <filesystem>
#include <iostream>

#include "core/path_import.h"
#include "core/paths.h"
#include "core/test_pause.h"
#include "journal_session.h"
#include "platform/file_path.h"
#include "shown_text.h"

namespace vantaro::cli {

namespace fs = std::filesystem;

std::optional<std::string> ImportInputPaths(core::ProcessingList& list,
                                            const std::vector<std::string>& paths,
                                            bool allVideoTypes) {
    // A resumed batch keeps the rows it had, numbered as then, whatever the folders hold now.
    if (auto rows = journal_session::ResumedRows()) {
        list.ReplaceAll(std::move(*rows));
        return std::nullopt;
    }
    std::vector<std::string> absolute;
    for (const auto& path : paths) {
        absolute.push_back(core::AbsolutePath(path));
        std::error_code error;
        if (!fs::exists(platform::FilePath(absolute.back()), error))
            return "找不到路径：" + absolute.back();
    }
    // A folder that cannot be listed refuses the command as a missing path does, saying why,
    // rather than leaving an empty list to be refused for having no videos.
    std::string unlisted;
    core::ListingOptions options;
    options.allVideoTypes = allVideoTypes;
    core::LeftOutVideos leftOut;
    auto rows = core::ListPaths(absolute, &unlisted, options, &leftOut);
    if (!unlisted.empty()) return unlisted;
    if (leftOut.Total() > 0) {
        std::cerr << Shown("未列出的其他格式视频，加 --all-video-types 可列出：" +
                           std::to_string(leftOut.Total()) + "（" + leftOut.TypesText() + "）")
                  << "\n";
    }
    list.ReplaceAll(std::move(rows));
    core::PauseForTest("listing");
    return std::nullopt;
}

std::optional<std::string> CreateOutputRoot(const std::string& root) {
    std::error_code error;
    fs::create_directories(platform::FilePath(root), error);
    if (!error && fs::is_directory(platform::FilePath(root), error)) return std::nullopt;
    std::string reason = error ? error.message() : "不是文件夹";
    return "无法创建输出目录：" + root + "（" + reason + "）";
}

}  // namespace vantaro::cli
