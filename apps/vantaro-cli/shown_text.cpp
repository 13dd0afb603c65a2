#include "shown_text.h"

#include <string>
#include <unordered_map>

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

std::string Shown(std::string_view text) {
    const auto* texts = EnglishTexts();
    if (texts == nullptr) return std::string(text);
    if (auto found = texts->find(text); found != texts->end()) return std::string(found->second);
    constexpr std::string_view kColon = "：";
    const auto colon = text.find(kColon);
    if (colon == std::string_view::npos || colon == 0) return std::string(text);
    const auto lead = text.substr(0, colon + kColon.size());
    if (auto found = texts->find(lead); found != texts->end()) {
        return std::string(found->second) + std::string(text.substr(lead.size()));
    }
    return std::string(text);
}

}  // namespace vantaro::cli
