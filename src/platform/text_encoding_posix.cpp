#include <iconv.h>

#include <cerrno>

#include "platform/text_encoding.h"

namespace vantaro::platform {

namespace {

bool StartsWith(std::string_view bytes, std::string_view head) {
    return bytes.substr(0, head.size()) == head;
}

}  // namespace

// glibc's iconv.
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
        out += "\xEF\xBF\xBD";
        std::size_t unit = StartsWith(encoding, "UTF-16") ? 2 : 1;
        std::size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
    }
    iconv_close(converter);
    if (failed) return std::nullopt;
    return out;
}

}  // namespace vantaro::platform
