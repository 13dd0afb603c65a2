#include "shown_text.h"

#include <optional>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

#include "english_catalogue.h"
#include "platform/interface_language.h"

namespace vantaro::cli {

namespace {

using Catalogue = std::unordered_map<std::string_view, std::string_view>;

// Null where the interface is Chinese: the program's texts are shown as they are.
const Catalogue* EnglishTexts() {
    static const Catalogue texts = [] {
        Catalogue map;
        for (std::size_t i = 0; i < kEnglishCatalogueSize; ++i) {
            map.emplace(kEnglishCatalogue[i].source, kEnglishCatalogue[i].english);
        }
        return map;
    }();
    static const bool chinese = platform::ChineseInterface();
    return chinese ? nullptr : &texts;
}

}  // namespace

namespace {

std::string Translated(const Catalogue& texts, std::string_view text) {
    if (auto found = texts.find(text); found != texts.end()) return std::string(found->second);
    return std::string(text);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
}

// What follows a translated lead-in: names kept as they are, while the program's own marks
// become English ones: a closing reason in full-width brackets is translated and put in ASCII
// brackets, and the full-width semicolon between listed names becomes an ASCII one.
std::string EnglishRest(const Catalogue& texts, std::string rest) {
    constexpr std::string_view kOpen = "（", kClose = "）";
    const auto open = rest.rfind(kOpen);
    if (open != std::string::npos && rest.size() >= kClose.size() &&
        rest.compare(rest.size() - kClose.size(), kClose.size(), kClose) == 0) {
        const std::string_view reason = std::string_view(rest).substr(
            open + kOpen.size(), rest.size() - kClose.size() - open - kOpen.size());
        rest = rest.substr(0, open) + " (" + Translated(texts, reason) + ")";
    }
    ReplaceAll(rest, "；", "; ");
    return rest;
}

}  // namespace

namespace {

// The catalogue's texts with places (%1, %2…) as patterns, so that a message the core made by
// putting names into such a text is still found: the names are carried into the English.
struct Template {
    std::regex pattern;
    std::string_view english;
};
const std::vector<Template>& Templates() {
    static const std::vector<Template> templates = [] {
        std::vector<Template> list;
        for (std::size_t i = 0; i < kEnglishCatalogueSize; ++i) {
            const std::string_view source = kEnglishCatalogue[i].source;
            if (source.find("%1") == std::string_view::npos) continue;
            std::string pattern;
            for (std::size_t c = 0; c < source.size(); ++c) {
                if (source[c] == '%' && c + 1 < source.size() && source[c + 1] >= '1' &&
                    source[c + 1] <= '9') {
                    pattern += "(.*)";
                    ++c;
                } else if (std::string_view("\\^$.|?*+()[]{}").find(source[c]) !=
                           std::string_view::npos) {
                    pattern += std::string("\\") + source[c];
                } else {
                    pattern += source[c];
                }
            }
            list.push_back({std::regex(pattern), kEnglishCatalogue[i].english});
        }
        return list;
    }();
    return templates;
}

std::optional<std::string> FromTemplate(std::string_view text) {
    const std::string subject(text);
    for (const auto& entry : Templates()) {
        std::smatch match;
        if (!std::regex_match(subject, match, entry.pattern)) continue;
        std::string out;
        const std::string_view english = entry.english;
        for (std::size_t c = 0; c < english.size(); ++c) {
            if (english[c] == '%' && c + 1 < english.size() && english[c + 1] >= '1' &&
                english[c + 1] <= '9' &&
                static_cast<std::size_t>(english[c + 1] - '0') < match.size()) {
                out += match[english[c + 1] - '0'].str();
                ++c;
            } else {
                out += english[c];
            }
        }
        return out;
    }
    return std::nullopt;
}

}  // namespace

std::string Shown(std::string_view text) {
    const auto* texts = EnglishTexts();
    if (texts == nullptr) return std::string(text);
    if (auto found = texts->find(text); found != texts->end()) return std::string(found->second);
    if (auto filled = FromTemplate(text)) return *filled;
    constexpr std::string_view kColon = "：";
    const auto colon = text.find(kColon);
    if (colon == std::string_view::npos || colon == 0) return std::string(text);
    const auto lead = text.substr(0, colon + kColon.size());
    if (auto found = texts->find(lead); found != texts->end()) {
        return std::string(found->second) +
               EnglishRest(*texts, std::string(text.substr(lead.size())));
    }
    return std::string(text);
}

std::string ShownWith(std::string_view text, std::initializer_list<std::string> values) {
    const auto* texts = EnglishTexts();
    std::string shown = texts ? Translated(*texts, text) : std::string(text);
    std::string out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '%' && i + 1 < shown.size() && shown[i + 1] >= '1' && shown[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(shown[i + 1] - '1');
            if (index < values.size()) {
                out += *(values.begin() + index);
                ++i;
                continue;
            }
        }
        out += shown[i];
    }
    return out;
}

std::string ShownLogLine(std::string_view line) {
    const auto* texts = EnglishTexts();
    if (texts == nullptr) return std::string(line);
    constexpr std::string_view kColon = "：";
    std::string end;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        end.insert(end.begin(), line.back());
        line.remove_suffix(1);
    }
    std::string out;
    std::size_t start = 0;
    if (!line.empty() && line[0] == '[') {
        const auto close = line.find("] ");
        if (close != std::string_view::npos) start = close + 2;
    }
    out = std::string(line.substr(0, start));
    // Every piece but the last is a name or one of the program's words; the last may be a
    // message of its own, with a lead-in and a name.
    while (true) {
        const auto colon = line.find(kColon, start);
        if (colon == std::string_view::npos) {
            out += Shown(line.substr(start));
            break;
        }
        out += Translated(*texts, line.substr(start, colon - start)) + ": ";
        start = colon + kColon.size();
    }
    return out + end;
}

}  // namespace vantaro::cli
