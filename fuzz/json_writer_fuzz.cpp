// The JSON writer on rows whose cells, note, outputs and warnings hold any bytes: the answer is
// always valid JSON, a cell of valid UTF-8 comes back exactly, and every number is a number.
#include <algorithm>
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
    // What is left after the cells becomes the note, an output and a warning.
    const std::string rest(input.substr(std::min(start, input.size())));
    row.note = rest;
    row.outputs = {rest};
    row.warnings = {rest, rest + "?"};
    std::ostringstream out;
    cli::WriteRowsJson(out, {row, row}, {1.5}, cli::BatchSummary{2.0, 1, rest});
    const auto json = nlohmann::json::parse(out.str(), nullptr, false);
    if (json.is_discarded() || json["rows"].size() != 2) __builtin_trap();
    for (const char* key : {"duration_s", "progress_pct", "speed", "elapsed_s", "output_bytes"}) {
        const auto& value = json["rows"][1][key];
        if (!value.is_null() && !value.is_number()) __builtin_trap();
    }
    if (json["rows"][0]["outputs"][0] != core::ValidUtf8(rest)) __builtin_trap();
    for (int c = 0; c < core::kColumnCount; ++c) {
        const std::string got = json["rows"][0][std::string(core::kColumnHeaders[c])];
        if (got != core::ValidUtf8(row.cells[c])) __builtin_trap();
    }
    std::ostringstream table;
    cli::WriteRowsTable(table, {row});
    // A terminal's width cuts names and folders in the middle: still whole characters.
    cli::WriteRowsTable(table, {row}, 60);
    if (!core::IsValidUtf8(table.str())) __builtin_trap();
    return 0;
}
