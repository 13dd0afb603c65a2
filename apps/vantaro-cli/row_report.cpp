#include "row_report.h"

#include <cstdio>
#include <iostream>
#include <mutex>

#include "cli_arguments.h"
#include "core/utf8_text.h"

namespace vantaro::cli {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // JSON is text: a name or tool output that is not UTF-8 must not make the whole answer
    // unreadable.
    for (unsigned char c : core::ValidUtf8(text)) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void WriteRowsJson(std::ostream& out, const std::vector<core::ProcessingTask>& rows) {
    out << "{\"rows\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out << (r ? "," : "") << "{";
        for (int c = 0; c < core::kColumnCount; ++c) {
            out << (c ? "," : "") << JsonString(std::string(core::kColumnHeaders[c])) << ":"
                << JsonString(rows[r].cells[c]);
        }
        out << ",\"原因\":" << JsonString(rows[r].note) << "}";
    }
    out << "]}\n";
}

namespace {

// Display width: CJK characters take two columns, other characters one.
std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

std::string Printable(const std::string& text) {
    std::string out;
    for (char c : core::ValidUtf8(text)) out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    return out;
}

}  // namespace

void WriteTextTable(std::ostream& out, const std::vector<std::string>& headers,
                    const std::vector<std::vector<std::string>>& rows) {
    const std::size_t columns = headers.size();
    auto cellsOf = [columns](const std::vector<std::string>& row) {
        std::vector<std::string> cells;
        for (std::size_t c = 0; c < columns; ++c)
            cells.push_back(c < row.size() ? Printable(row[c]) : "");
        return cells;
    };
    std::vector<std::size_t> widths(columns);
    for (std::size_t c = 0; c < columns; ++c) widths[c] = DisplayWidth(headers[c]);
    for (const auto& row : rows) {
        auto cells = cellsOf(row);
        for (std::size_t c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], DisplayWidth(cells[c]));
    }
    auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < columns; ++c) {
            out << cells[c];
            if (c + 1 < columns) out << std::string(widths[c] - DisplayWidth(cells[c]) + 2, ' ');
        }
        out << "\n";
    };
    line(cellsOf(headers));
    for (const auto& row : rows) line(cellsOf(row));
}

void WriteRowsTable(std::ostream& out, const std::vector<core::ProcessingTask>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : rows) cells.emplace_back(row.cells.begin(), row.cells.end());
    WriteTextTable(out, {core::kColumnHeaders.begin(), core::kColumnHeaders.end()}, cells);
}

void WriteRowNotes(std::ostream& out, const std::vector<core::ProcessingTask>& rows) {
    for (const auto& row : rows) {
        if (row.note.empty()) continue;
        out << "[" << row.cells[core::kId] << "] " << Printable(row.cells[core::kFileName]) << "："
            << Printable(row.note) << "\n";
    }
}

int ExitCodeForRows(const std::vector<core::ProcessingTask>& rows) {
    if (rows.empty()) return kExitSomeFailed;
    for (const auto& row : rows) {
        if (row.cells[core::kStatus] != core::status::kDone) return kExitSomeFailed;
    }
    return kExitAllDone;
}

void ReportProgressOnStderr(core::ProcessingList& list) {
    static std::mutex outputMutex;
    list.SetListener([&list](const core::ListChange& change) {
        if (change.kind != core::ListChange::Kind::Cell) return;
        if (change.column != core::kProgress && change.column != core::kSpeed &&
            change.column != core::kStatus) {
            return;
        }
        auto row = list.Row(change.row);
        // One line, one write: the stream is unbuffered.
        std::string line = "[";
        for (const std::string& part :
             {row.cells[core::kId], std::string("] "), Printable(row.cells[core::kFileName]),
              std::string("  "), row.cells[core::kProgress], std::string("  "),
              row.cells[core::kSpeed], std::string("  "), row.cells[core::kStatus]}) {
            line += part;
        }
        line += '\n';
        std::lock_guard lock(outputMutex);
        std::cerr << line;
    });
}

}  // namespace vantaro::cli
