#include <windows.h>

#include "platform/text_encoding.h"
#include "platform/wide_text.h"

namespace vantaro::platform {

namespace {

constexpr UINT kGb18030CodePage = 54936;
constexpr UINT kGbkCodePage = 936;

// The units of UTF-16 text; nothing, when strict, for a unit cut at the end or a lone surrogate.
std::optional<std::wstring> Utf16Units(std::string_view bytes, bool bigEndian, bool strict) {
    std::wstring units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    if (bytes.size() % 2) {
        if (strict) return std::nullopt;
        units += L'\xFFFD';
    }
    if (strict) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            const wchar_t unit = units[i];
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() &&
                units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                ++i;
            } else if (unit >= 0xD800 && unit <= 0xDFFF) {
                return std::nullopt;
            }
        }
    }
    return units;
}

}  // namespace

std::optional<std::string> ConvertToUtf8(std::string_view bytes, const char* encoding,
                                         bool strict) {
    const std::string_view name = encoding;
    if (name == "UTF-16LE" || name == "UTF-16BE") {
        // Lone surrogates become U+FFFD on the way to UTF-8.
        auto units = Utf16Units(bytes, name == "UTF-16BE", strict);
        if (!units) return std::nullopt;
        return Narrow(*units);
    }
    if (name != "GB18030") return std::nullopt;
    if (bytes.empty()) return std::string();
    const int size = static_cast<int>(bytes.size());
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    // GBK, which GB18030 extends, where a system lacks the full table (Wine).
    for (UINT codePage : {kGb18030CodePage, kGbkCodePage}) {
        const int length = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
        if (length <= 0) {
            if (::GetLastError() == ERROR_NO_UNICODE_TRANSLATION) return std::nullopt;
            continue;
        }
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        ::MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
        return Narrow(wide);
    }
    return std::nullopt;
}

}  // namespace vantaro::platform
