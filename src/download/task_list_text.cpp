#include "download/task_list_text.h"

#include <iconv.h>

#include <cerrno>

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

// Converts with glibc's iconv; a sequence that cannot be converted becomes U+FFFD so that the
// rest of the file still imports.
std::string ConvertToUtf8(std::string_view bytes, const char* encoding) {
    iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
        if (result != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or a sequence cut at the end of the file: skip one unit and mark the gap.
        out += "\xEF\xBF\xBD";
        std::size_t unit = StartsWith(encoding, "UTF-16") ? 2 : 1;
        std::size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
    }
    iconv_close(converter);
    return out;
}

std::string_view UpToFirstZero(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

std::string DecodedText(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (StartsWith(bytes, "\xFF\xFE")) return ConvertToUtf8(bytes.substr(2), "UTF-16LE");
    if (StartsWith(bytes, "\xFE\xFF")) return ConvertToUtf8(bytes.substr(2), "UTF-16BE");
    std::string_view text = UpToFirstZero(bytes);
    if (IsValidUtf8(text)) return std::string(text);
    return ConvertToUtf8(text, "GB18030");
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
