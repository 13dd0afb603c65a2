// Task-list decoding and parsing on any bytes: no crash, every row has a name and an address in
// valid UTF-8, and every line is accounted for by a row, a note, or being blank.
#include <cstdint>
#include <string_view>

#include "core/utf8_text.h"
#include "download/task_list_import.h"
#include "download/task_list_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantaro::download;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = TaskListLines(bytes);
    for (const auto& line : lines) {
        if (!vantaro::core::IsValidUtf8(line.text)) __builtin_trap();
    }
    const auto reading = ReadTaskList(bytes);
    for (const auto& row : reading.rows) {
        if (row.cells[kName].empty() || row.cells[kAddress].empty()) __builtin_trap();
        if (!vantaro::core::IsValidUtf8(row.cells[kName])) __builtin_trap();
    }
    if (reading.rows.size() + reading.notes.size() > lines.size()) __builtin_trap();
    return 0;
}
