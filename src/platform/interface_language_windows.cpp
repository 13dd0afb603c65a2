#include <windows.h>

#include <string_view>

#include "platform/interface_language.h"

namespace vantaro::platform {

bool ChineseInterface() {
    // As gettext does on Windows: the locale variables first, where someone has set them,
    // then the language of the user's Windows interface (simplified or traditional).
    for (const wchar_t* name : {L"LANGUAGE", L"LC_ALL", L"LC_MESSAGES", L"LANG"}) {
        wchar_t value[64] = {};
        const DWORD length = ::GetEnvironmentVariableW(name, value, 64);
        if (length == 0 || length >= 64) continue;
        return std::wstring_view(value, length).starts_with(L"zh");
    }
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_CHINESE;
}

}  // namespace vantaro::platform
