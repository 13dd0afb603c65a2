#include <windows.h>

#include "platform/run_directory.h"
#include "platform/wide_text.h"

namespace vantaro::platform {

std::string RunDirectory() {
    // Long paths: grow the buffer until the whole name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos) path.resize(separator);
    return Narrow(path);
}

}  // namespace vantaro::platform
