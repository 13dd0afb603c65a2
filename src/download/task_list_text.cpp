#include "download/task_list_text.h"

#include <iconv.h>

#include <cerrno>
#include <optional>

#include "core/utf8_text.h"

namespace vantaro::download {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool StartsWith(std::string_view bytes, std::string_view head) {
    return bytes.substr(0, head.size()) == head;
}

// Converts with glibc's iconv. Strict: nothing when a sequence cannot be converted. Lenient: such
// a sequence becomes U+FFFD so that the rest still reads.
std::optional<std::string> ConvertToUtf8(std::string_view bytes, const char* encoding,
                                         bool strict) {
    iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[4096];
    bool failed = false;
    while (inLeft > 0 && !failed) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ, or a sequence cut at the end of the text.
        if (strict) {
            failed = true;
            continue;
        }
        out += kReplacement;
        std::size_t unit = StartsWith(encoding, "UTF-16") ? 2 : 1;
        std::size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
    }
    iconv_close(converter);
    if (failed) return std::nullopt;
    return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.empty()) return lines;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

TaskListLine DecodedLine(int number, std::string_view bytes, bool perLine) {
    TaskListLine line;
    line.number = number;
    if (bytes.find('\0') != std::string_view::npos) {
        line.problem = "含有空字节";
    } else if (!perLine || core::IsValidUtf8(bytes)) {
        line.text = std::string(bytes);
    } else if (auto text = ConvertToUtf8(bytes, "GB18030", true)) {
        line.text = std::move(*text);
    } else {
        line.problem = "无法识别的文字编码";
    }
    return line;
}

}  // namespace

std::vector<TaskListLine> TaskListLines(std::string_view bytes) {
    std::string whole;
    bool perLine = true;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        const char* encoding = bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
        whole = ConvertToUtf8(bytes.substr(2), encoding, false).value_or(std::string());
        bytes = whole;
        perLine = false;
    }
    std::vector<TaskListLine> lines;
    int number = 0;
    for (std::string_view line : SplitLines(bytes)) {
        lines.push_back(DecodedLine(++number, line, perLine));
    }
    return lines;
}

}  // namespace vantaro::download
