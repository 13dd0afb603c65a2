#pragma once

#include <cstddef>
#include <string_view>

namespace vantaro::cli {

// The window's English catalogue, compiled into the command line (generated at build time).
struct CatalogueEntry {
    std::string_view source;
    std::string_view english;
};
extern const CatalogueEntry kEnglishCatalogue[];
extern const std::size_t kEnglishCatalogueSize;

}  // namespace vantaro::cli
