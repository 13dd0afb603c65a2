#include "download/download_scheduler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/paths.h"
#include "download/download_list.h"
#include "platform/file_path.h"

namespace vantaro::download {

int FirstRowToStart(const DownloadList& list) {
    const auto rows = list.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& state = rows[i].cells[kState];
        if (state != download_status::kFinished && state != download_status::kAlreadyDone &&
            state != download_status::kFailed) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ChainGoesOnWith(const DownloadList& list, int row) {
    return row >= 0 && row < list.RowCount() && !list.Cell(row, kName).empty();
}

std::string NameRefusal(std::string_view name) {
    // The file would be the hidden ".mp4", which the next row without a name overwrites.
    if (name.empty()) return "文件名称为空，已跳过该行。\r\n\r\n";
    // A separator would reach another folder; "." and ".." name folders themselves. Dots
    // inside a name ("第一集...") are only part of it.
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name == "." || name == "..") {
        return "文件名称不能含有“/”或“\\”，也不能是“.”或“..”，已跳过：" + std::string(name) +
               "\r\n\r\n";
    }
    return {};
}

std::string OutputPath(std::string_view saveFolder, std::string_view name) {
    if (saveFolder.empty()) return core::ToolPathArgument(std::string(name) + ".mp4");
    return core::ToolPathArgument(core::JoinPath(saveFolder, std::string(name) + ".mp4"));
}

bool IsWebAddress(std::string_view address) {
    std::string head(address.substr(0, 8));
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

bool IsLocalPlaylist(std::string_view address) {
    if (address.empty()) return false;
    const auto path = platform::FilePath(address);
    std::string extension = platform::PathText(path.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".m3u8" && extension != ".m3u") return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string WithLowerCaseScheme(std::string_view address) {
    std::string text(address);
    const auto end = text.find("://");
    if (end == std::string::npos || end == 0) return text;
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return text;
        text[i] = static_cast<char>(std::tolower(c));
    }
    return text;
}

std::vector<std::string> DownloadCommand(const DownloadSettings& settings, std::string_view address,
                                         std::string_view outputFile) {
    std::vector<std::string> argv = {settings.toolPath, "-threads", settings.threads, "-y"};
    const bool web = IsWebAddress(address);
    // httpproxy: https through the proxy that http_proxy names (a CONNECT tunnel).
    argv.insert(argv.end(), {"-protocol_whitelist",
                             web ? "http,https,tls,tcp,crypto,httpproxy" : "file,crypto"});
    argv.insert(argv.end(),
                {"-i", web ? WithLowerCaseScheme(address) : core::ToolPathArgument(address), "-c",
                 "copy", "-bsf:a", "aac_adtstoasc", std::string(outputFile)});
    return argv;
}

}  // namespace vantaro::download
