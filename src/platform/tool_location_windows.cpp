#include <windows.h>

#include "platform/tool_location.h"
#include "platform/wide_text.h"

namespace vantaro::platform {

namespace {

bool IsFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The environment as UTF-16, so that a folder with a Chinese name is found.
std::string Environment(const wchar_t* name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return Narrow(value);
}

std::string FindOnPath(const std::string& name) {
    const std::string path = Environment(L"PATH");
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto semicolon = rest.find(';');
        std::string folder(rest.substr(0, semicolon));
        rest =
            semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
        // A PATH entry may be written in quotes.
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') {
            folder = folder.substr(1, folder.size() - 2);
        }
        if (folder.empty()) continue;
        if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
        if (IsFile(folder + name)) return folder + name;
    }
    return {};
}

}  // namespace

ToolLocation LocateTool(const std::string& runDirectory, ToolUse use) {
    ToolLocation location;
    if (const std::string named = Environment(L"VANTARO_FFMPEG"); !named.empty()) {
        location.places.push_back("VANTARO_FFMPEG=" + named);
        if (IsFile(named)) {
            location.path = named;
            return location;
        }
    }
    std::string cached = runDirectory + (use == ToolUse::Conversion ? "\\Cache\\bin\\ffmpeg.exe"
                                                                    : "\\Cache\\ffmpeg.exe");
    location.places.push_back(cached);
    if (IsFile(cached)) {
        location.path = cached;
        return location;
    }
    location.places.push_back("ffmpeg.exe on PATH");
    location.path = FindOnPath("ffmpeg.exe");
    return location;
}

}  // namespace vantaro::platform
