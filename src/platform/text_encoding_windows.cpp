#include <windows.h>

#include "platform/text_encoding.h"
#include "platform/wide_text.h"

namespace vantaro::platform {

namespace {

constexpr UINT kGb18030CodePage = 54936;
constexpr UINT kGbkCodePage = 936;

std::wstring Utf16Units(std::string_view bytes, bool bigEndian) {
    std::wstring units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    // A unit cut at the end of the text.
    if (bytes.size() % 2) units += L'\xFFFD';
    return units;
}

}  // namespace

std::string ConvertToUtf8(std::string_view bytes, const char* encoding) {
    const std::string_view name = encoding;
    // Lone surrogates become U+FFFD on the way to UTF-8.
    if (name == "UTF-16LE") return Narrow(Utf16Units(bytes, false));
    if (name == "UTF-16BE") return Narrow(Utf16Units(bytes, true));
    if (name != "GB18030" || bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    // GBK, which GB18030 extends, where a system lacks the full table (Wine).
    for (UINT codePage : {kGb18030CodePage, kGbkCodePage}) {
        const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
        if (length <= 0) continue;
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        ::MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
        return Narrow(wide);
    }
    return {};
}

}  // namespace vantaro::platform
