/*
 * Turns a batch's rows into the reports the command line prints: a JSON document with per-row
 * fields and a summary, an aligned text table that can be fitted to a terminal width, one line per
 * row note, an exit code, and live progress lines on stderr. WriteRowsJson builds each row from
 * JsonString, JsonStrings and JsonNumber, reads figures out of display cells through CellNumber
 * and CellSeconds, and appends SummaryJson's object. WriteRowsTable translates statuses and
 * headers, narrows the path columns and passes the cells to WriteTextTable, which measures columns
 * with DisplayWidth after Printable flattens line breaks and tabs. StatusCode supplies the codes
 * that the JSON rows and the summary counts share.
 */
#include "row_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>

#include "batch_display.h"
#include "cli_arguments.h"
#include "core/processing_batch.h"
#include "core/utf8_text.h"
#include "platform/file_path.h"
#include "shown_text.h"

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

// The checks run in this order, and a status that matches none of them, including text this
// function does not know, counts as "failed". An empty cell counts as not started. SummaryJson
// counts rows by these codes.
std::string StatusCode(const core::ProcessingTask& row) {
    const std::string& status = row.cells[core::kStatus];
    if (status == core::status::kDone) return "done";
    if (status == core::status::kStopped) return "stopped";
    if (status == kSkippedStatus) return "skipped";
    if (status.empty() || status == core::kNotStartedStatus) return "not_started";
    if (status == core::status::kReady || status == core::status::kStarted ||
        status == core::status::kRunning) {
        return "running";
    }
    return "failed";
}

// Parsing starts at the first digit, so a sign or label before it is skipped and the result is
// never negative. In fixed format, from_chars stops at the first character that cannot continue
// the number, so "1.27x" gives 1.27 and "100%" gives 100. Text without a digit gives 0.
double CellNumber(const std::string& text) {
    const auto first = text.find_first_of("0123456789");
    if (first == std::string::npos) return 0;
    double value = 0;
    std::from_chars(text.data() + first, text.data() + text.size(), value,
                    std::chars_format::fixed);
    return std::isfinite(value) ? value : 0;
}

// A cell that TimeSeconds cannot read gives 0 instead of no value, so the JSON always gets a
// number.
double CellSeconds(const std::string& text) {
    return TimeSeconds(text).value_or(0);
}

// A number as JSON writes it: finite, shortest, at most millisecond precision.
std::string JsonNumber(double value) {
    // NaN and the infinities become 0 because JSON has no literal for them.
    if (!std::isfinite(value)) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string out = text;
    // Trailing zeros are dropped, then a bare point: 1.500 prints as "1.5" and 2.000 as "2".
    // Because "%.3f" always writes a point, the erase stops there and never eats an integer's own
    // zeros, so 10.000 becomes "10".
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
    // A tiny negative such as -0.0004 prints as "-0.000" and trims to "-0", which is written as
    // "0".
    return out == "-0" ? "0" : out;
}

std::string JsonStrings(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? "," : "") + JsonString(texts[i]);
    return out + "]";
}

namespace {

// Adds up the sizes of the output files that exist. A path that is missing or cannot be read adds
// nothing, and the error_code overload keeps a failed lookup from throwing.
unsigned long long OutputBytes(const std::vector<std::string>& outputs) {
    unsigned long long bytes = 0;
    for (const auto& path : outputs) {
        std::error_code error;
        const auto size = std::filesystem::file_size(platform::FilePath(path), error);
        if (!error) bytes += size;
    }
    return bytes;
}

}  // namespace

// The object is streamed piece by piece. The summary at the end recounts the same rows through
// SummaryJson, so its counts always match the rows written above.
void WriteRowsJson(std::ostream& out, const std::vector<core::ProcessingTask>& rows,
                   const std::vector<double>& elapsed, const BatchSummary& summary) {
    out << "{\"rows\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const std::string code = StatusCode(row);
        out << (r ? "," : "") << "{";
        // The keys are the kColumnHeaders texts in their array order, each escaped like any other
        // string.
        for (int c = 0; c < core::kColumnCount; ++c) {
            out << (c ? "," : "") << JsonString(std::string(core::kColumnHeaders[c])) << ":"
                << JsonString(row.cells[c]);
        }
        out << ",\"原因\":" << JsonString(row.note)
            << ",\"input\":" << JsonString(row.cells[core::kVideoPath])
            << ",\"outputs\":" << JsonStrings(row.outputs)
            << ",\"output_bytes\":" << OutputBytes(row.outputs) << ",\"status\":\"" << code
            << "\",\"reason\":" << JsonString(row.note)
            << ",\"warnings\":" << JsonStrings(row.warnings)
            << ",\"duration_s\":" << JsonNumber(CellSeconds(row.cells[core::kDuration]))
            << ",\"progress_pct\":" << JsonNumber(CellNumber(row.cells[core::kProgress]))
            << ",\"speed\":" << JsonNumber(CellNumber(row.cells[core::kSpeed]))
            << ",\"elapsed_s\":" << JsonNumber(r < elapsed.size() ? elapsed[r] : 0) << "}";
    }
    out << "],\"summary\":" << SummaryJson(rows, summary) << "}\n";
}

// The five codes are seeded at 0 so they always appear. "running" appears only when some row has
// it, because ++ inserts the key. std::map writes keys alphabetically: done, failed, not_started,
// running, skipped, stopped. exit_code is taken from summary, not worked out from the rows.
std::string SummaryJson(const std::vector<core::ProcessingTask>& rows,
                        const BatchSummary& summary) {
    std::map<std::string, int> counts = {
        {"done", 0}, {"failed", 0}, {"stopped", 0}, {"not_started", 0}, {"skipped", 0}};
    for (const auto& row : rows) ++counts[StatusCode(row)];
    std::string out = "{\"rows\":" + std::to_string(rows.size()) + ",\"counts\":{";
    bool first = true;
    for (const auto& [code, count] : counts) {
        out += std::string(first ? "" : ",") + "\"" + code + "\":" + std::to_string(count);
        first = false;
    }
    return out + "},\"seconds\":" + JsonNumber(summary.seconds) +
           ",\"exit_code\":" + std::to_string(summary.exitCode) + ",\"journal\":" +
           (summary.journal.empty() ? std::string("null") : JsonString(summary.journal)) + "}";
}

namespace {

// Display width: CJK characters take two columns, other characters one.
std::size_t DisplayWidth(const std::string& text) {
    // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
    // three, otherwise four. Any sequence of three or more bytes counts as two columns, so "é"
    // (two bytes) is 1 and "中" (three bytes) is 2.
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

// Line breaks and tabs become spaces, so a cell cannot split a table line or throw off the column
// widths.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : core::ValidUtf8(text)) out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    return out;
}

}  // namespace

void WriteTextTable(std::ostream& out, const std::vector<std::string>& headers,
                    const std::vector<std::vector<std::string>>& rows) {
    const std::size_t columns = headers.size();
    // Each row is cut or padded to the header count: a short row gets empty cells and extra cells
    // are dropped.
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
            // Every cell except the last is padded to its column's width plus a two-space gap.
            // With a width of 6, a cell two columns wide gets 6 spaces after it. The last column
            // gets no trailing padding.
            if (c + 1 < columns) out << std::string(widths[c] - DisplayWidth(cells[c]) + 2, ' ');
        }
        out << "\n";
    };
    line(cellsOf(headers));
    for (const auto& row : rows) line(cellsOf(row));
}

void WriteRowsTable(std::ostream& out, const std::vector<core::ProcessingTask>& rows, int width) {
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : rows) {
        cells.emplace_back(row.cells.begin(), row.cells.end());
        // The program's own words follow the interface language; names and figures stay.
        cells.back()[core::kStatus] = Shown(row.cells[core::kStatus]);
    }
    std::vector<std::string> headers;
    for (auto header : core::kColumnHeaders) headers.push_back(Shown(header));
    if (width > 0) {
        // On a terminal the table fits its width: the folder column holds the folder alone (the
        // name has its own column), and the two share what the figures leave, cut in the middle.
        std::size_t figures = 0;
        // Every column except folder and name keeps its widest cell plus two spaces; these columns
        // are never shortened.
        for (int c = 0; c < core::kColumnCount; ++c) {
            if (c == core::kVideoPath || c == core::kFileName) continue;
            std::size_t widest = DisplayWidth(headers[c]);
            for (const auto& row : cells)
                widest = std::max(widest, DisplayWidth(Printable(row[c])));
            figures += widest + 2;
        }
        // room is what is left for folder and name after one spare column and four more, and is at
        // least 10. For example, width 120 with figures at 70 leaves 45.
        const int room = std::max(10, width - 1 - static_cast<int>(figures) - 4);
        std::size_t names = DisplayWidth(headers[core::kFileName]);
        for (const auto& row : cells)
            names = std::max(names, DisplayWidth(Printable(row[core::kFileName])));
        // The name gets its widest length but no more than two thirds of room. With room 45 and a
        // 40-column name, the name gets 30 and the folder 15.
        const int nameRoom = std::min(static_cast<int>(names), room * 2 / 3);
        // Too narrow for both: the folder goes (the JSON and a wider terminal have it).
        if (room < 24) {
            // Removing the folder column shifts every later column one place left, so the name is
            // read at kFileName - 1, which assumes the name column comes after the folder column.
            // The name then gets all of room plus the freed gap, at least 10.
            headers.erase(headers.begin() + core::kVideoPath);
            for (auto& row : cells) {
                row.erase(row.begin() + core::kVideoPath);
                row[core::kFileName - 1] = BatchDisplay::MiddleCut(
                    Printable(row[core::kFileName - 1]), std::max(10, room + 2));
            }
            WriteTextTable(out, headers, cells);
            return;
        }
        for (auto& row : cells) {
            std::string folder = row[core::kVideoPath];
            const auto slash = folder.find_last_of("/\\");
            if (slash != std::string::npos && slash > 0) folder.resize(slash);
            row[core::kVideoPath] = BatchDisplay::MiddleCut(Printable(folder), room - nameRoom);
            row[core::kFileName] =
                BatchDisplay::MiddleCut(Printable(row[core::kFileName]), nameRoom);
        }
    }
    WriteTextTable(out, headers, cells);
}

void WriteRowNotes(std::ostream& out, const std::vector<core::ProcessingTask>& rows) {
    for (const auto& row : rows) {
        if (row.note.empty()) continue;
        // Rows without a note are skipped earlier. The id is written as it is, while the name and
        // note are flattened so each note stays on one line; the colon also goes through Shown.
        out << "[" << row.cells[core::kId] << "] " << Printable(row.cells[core::kFileName])
            << Shown("：") << Printable(Shown(row.note)) << "\n";
    }
}

// An empty batch counts as failed, so a run with no rows never reports all done. This compares the
// raw status cells rather than StatusCode: only done and skipped succeed, and stopped, running or
// not-started rows give kExitSomeFailed.
int ExitCodeForRows(const std::vector<core::ProcessingTask>& rows) {
    if (rows.empty()) return kExitSomeFailed;
    for (const auto& row : rows) {
        if (row.cells[core::kStatus] != core::status::kDone &&
            row.cells[core::kStatus] != kSkippedStatus) {
            return kExitSomeFailed;
        }
    }
    return kExitAllDone;
}

void ReportProgressOnStderr(core::ProcessingList& list) {
    // The mutex is static, so every listener this sets up shares it, and lines from lists on
    // different threads never interleave.
    static std::mutex outputMutex;
    // The listener keeps a reference to list, so the list must stay alive for as long as it can
    // send changes.
    list.SetListener([&list](const core::ListChange& change) {
        // Only cell edits get through, and only in the progress, speed and status columns; every
        // other change prints nothing.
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
              row.cells[core::kSpeed], std::string("  "), Shown(row.cells[core::kStatus])}) {
            line += part;
        }
        line += '\n';
        // The line is built before the lock is taken, so the lock is held only for the single
        // write.
        std::lock_guard lock(outputMutex);
        std::cerr << line;
    });
}

}  // namespace vantaro::cli
