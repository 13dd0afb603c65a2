// The JSON writer on rows whose cells hold any bytes: the answer is always valid JSON, and a
// cell of valid UTF-8 comes back exactly.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "core/utf8_text.h"
#include "row_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantaro;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    core::ProcessingTask row;
    // Cells are cut where the input has a tab.
    std::size_t start = 0;
    for (int c = 0; c < core::kColumnCount && start <= input.size(); ++c) {
        const auto end = input.find('\t', start);
        row.cells[c] =
            std::string(input.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? input.size() + 1 : end + 1;
    }
    std::ostringstream out;
    cli::WriteRowsJson(out, {row, row});
    const auto json = nlohmann::json::parse(out.str(), nullptr, false);
    if (json.is_discarded() || json["rows"].size() != 2) __builtin_trap();
    for (int c = 0; c < core::kColumnCount; ++c) {
        const std::string got = json["rows"][0][std::string(core::kColumnHeaders[c])];
        if (got != core::ValidUtf8(row.cells[c])) __builtin_trap();
    }
    std::ostringstream table;
    cli::WriteRowsTable(table, {row});
    if (!core::IsValidUtf8(table.str())) __builtin_trap();
    return 0;
}
