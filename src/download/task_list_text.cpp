#include "download/task_list_text.h"

#include "core/utf8_text.h"
#include "platform/text_encoding.h"

namespace vantaro::download {

namespace {

bool StartsWith(std::string_view bytes, std::string_view head) {
    return bytes.substr(0, head.size()) == head;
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
    } else if (auto text = platform::ConvertToUtf8(bytes, "GB18030", true)) {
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
        whole = platform::ConvertToUtf8(bytes.substr(2), encoding, false).value_or(std::string());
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
