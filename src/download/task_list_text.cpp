#include "download/task_list_text.h"

#include "platform/text_encoding.h"

namespace vantaro::download {

namespace {

bool StartsWith(std::string_view bytes, std::string_view head) {
    return bytes.substr(0, head.size()) == head;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

std::string_view UpToFirstZero(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

std::string DecodedText(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (StartsWith(bytes, "\xFF\xFE")) return platform::ConvertToUtf8(bytes.substr(2), "UTF-16LE");
    if (StartsWith(bytes, "\xFE\xFF")) return platform::ConvertToUtf8(bytes.substr(2), "UTF-16BE");
    std::string_view text = UpToFirstZero(bytes);
    if (IsValidUtf8(text)) return std::string(text);
    return platform::ConvertToUtf8(text, "GB18030");
}

}  // namespace

std::string TaskListText(std::string_view bytes) {
    std::string text = DecodedText(bytes);
    // A UTF-16 file may hold a zero character too; the text ends there as well.
    text.resize(UpToFirstZero(text).size());
    return text;
}

std::vector<std::string> TaskListLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace vantaro::download
