#include <cstdlib>
#include <string_view>

#include "platform/interface_language.h"

namespace vantaro::platform {

bool ChineseInterface() {
    // The same order gettext reads: LANGUAGE (a list, the first entry wins), then the locale
    // variables. An unset or "C" locale is not Chinese.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        return std::string_view(value).starts_with("zh");
    }
    return false;
}

}  // namespace vantaro::platform
