#include "input_paths.h"

#include <filesystem>

#include "core/path_import.h"
#include "core/paths.h"

namespace vantaro::cli {

namespace fs = std::filesystem;

std::optional<std::string> ImportInputPaths(core::ProcessingList& list,
                                            const std::vector<std::string>& paths) {
    std::vector<std::string> absolute;
    for (const auto& path : paths) {
        absolute.push_back(core::AbsolutePath(path));
        std::error_code error;
        if (!fs::exists(absolute.back(), error)) return "找不到路径：" + absolute.back();
    }
    list.ReplaceAll(core::ListPaths(absolute));
    return std::nullopt;
}

std::optional<std::string> CreateOutputRoot(const std::string& root) {
    std::error_code error;
    fs::create_directories(root, error);
    if (!error && fs::is_directory(root, error)) return std::nullopt;
    std::string reason = error ? error.message() : "不是文件夹";
    return "无法创建输出目录：" + root + "（" + reason + "）";
}

}  // namespace vantaro::cli
