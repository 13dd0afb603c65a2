#include "batch_display.h"

#include <algorithm>
#include <cmath>

#include "batch_follow.h"
#include "core/batch_progress.h"
#include "row_report.h"
#include "shown_text.h"
#include "terminal.h"

namespace vantaro::cli {

namespace {

std::string Flat(const std::string& text) {
    std::string out;
    for (char c : text) out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    return out;
}

// One character of UTF-8 text: its length in bytes and its display columns (CJK: two).
struct Glyph {
    std::size_t bytes;
    int columns;
};
Glyph GlyphAt(const std::string& text, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return {std::min(length, text.size() - i), length >= 3 ? 2 : 1};
}

int Width(const std::string& text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto glyph = GlyphAt(text, i);
        width += glyph.columns;
        i += glyph.bytes;
    }
    return width;
}

// The text cut to `columns` display columns, so that a live line never wraps and the redraw can
// find its start again.
std::string Fit(const std::string& text, int columns) {
    int width = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        auto glyph = GlyphAt(text, i);
        if (width + glyph.columns > columns) break;
        width += glyph.columns;
        i += glyph.bytes;
    }
    return text.substr(0, i);
}

std::string Clock(double seconds) {
    return seconds < 0 ? std::string("--:--") : core::ClockText(seconds);
}

}  // namespace

std::string BatchDisplay::MiddleCut(const std::string& text, int columns) {
    if (Width(text) <= columns) return text;
    if (columns <= 1) return Fit(text, columns);
    const int head = (columns - 1) / 2;
    const int tail = columns - 1 - head;
    std::string start = Fit(text, head);
    // The end: whole characters from the back while they fit.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); i += GlyphAt(text, i).bytes) starts.push_back(i);
    int width = 0;
    std::size_t from = text.size();
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const int w = GlyphAt(text, *it).columns;
        if (width + w > tail) break;
        width += w;
        from = *it;
    }
    return start + "\u2026" + text.substr(from);
}

std::string BatchDisplay::LiveLine(const std::string& id, const std::string& name, double percent,
                                   const std::string& speed, double elapsed, double secondsLeft,
                                   int columns) {
    char figures[32];
    std::snprintf(figures, sizeof figures, "%5.1f%%", std::clamp(percent, 0.0, 100.0));
    const std::string left = ShownWith("剩余 %1", {Clock(secondsLeft)});
    std::string numbers = std::string(figures) + " " + (speed.empty() ? "-" : speed) + " " +
                          Clock(elapsed) + " " + left;
    const std::string lead = "[" + id + "] ";
    // The bar only where there is room for it and for some of the name.
    int barWidth = std::clamp((columns - Width(lead) - Width(numbers)) / 3, 0, 20);
    std::string bar;
    if (barWidth >= 5) {
        const int filled =
            static_cast<int>(std::lround(barWidth * std::clamp(percent, 0.0, 100.0) / 100.0));
        bar = "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "] ";
    }
    const std::string line = lead + bar + numbers;
    const int room = columns - Width(line) - 1;
    if (room < 4) return Fit(line, columns);
    return line + " " + MiddleCut(Flat(name), room);
}

BatchDisplay::Mode BatchDisplay::ModeFor(int fd) {
    return terminal::IsTerminal(fd) ? Mode::Terminal : Mode::Lines;
}

BatchDisplay::BatchDisplay(core::ProcessingContext& context, int fd, Mode mode, BatchFollow* follow)
    : context_(context), fd_(fd), mode_(mode), follow_(follow) {
    context_.list.SetListener([this](const core::ListChange& change) {
        if (change.kind == core::ListChange::Kind::Cell) OnCellChanged(change.row, change.column);
    });
    if (follow_) follow_->SetRowEnded([this](int row) { RowEnded(row); });
    if (mode_ != Mode::Silent) ticker_ = std::thread(&BatchDisplay::Tick, this);
}

BatchDisplay::~BatchDisplay() {
    Finish();
}

void BatchDisplay::Finish() {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        finished_ = true;
    }
    context_.list.SetListener({});
    if (follow_) follow_->SetRowEnded({});
    wake_.notify_all();
    if (ticker_.joinable()) ticker_.join();
    if (mode_ == Mode::Terminal) Redraw(true);
}

void BatchDisplay::RowEnded(int row) {
    if (mode_ != Mode::Terminal) return;
    std::lock_guard lock(mutex_);
    endedRows_.push_back(row);
    dirty_ = true;
}

void BatchDisplay::OnCellChanged(int row, int column) {
    if (follow_ && column == core::kProgress) follow_->OnProgress(row);
    if (mode_ == Mode::Silent) return;
    if (mode_ == Mode::Terminal) {
        // Only marks the display; the ticker draws at most ten times a second however fast the
        // tools talk. A row that ends is printed once, above the live area.
        if (column == core::kProgress || column == core::kSpeed || column == core::kStatus) {
            std::lock_guard lock(mutex_);
            dirty_ = true;
        }
        return;
    }
    if (column != core::kStatus) return;
    // The row's note is told as a change of the status column too: a line is due only when the
    // status itself changed.
    const std::string status = context_.list.Cell(row, core::kStatus);
    std::string line = RowLine(row);
    {
        std::lock_guard lock(mutex_);
        auto [shown, added] = shownStatus_.try_emplace(row, status);
        if (!added && shown->second == status) return;
        shown->second = status;
        lastLine_[row] = std::chrono::steady_clock::now();
    }
    Write(line);
}

std::string BatchDisplay::RowLine(int row) const {
    auto task = context_.list.Row(row);
    return "[" + task.cells[core::kId] + "] " + Flat(task.cells[core::kFileName]) + "  " +
           task.cells[core::kProgress] + "  " + task.cells[core::kSpeed] + "  " +
           Shown(task.cells[core::kStatus]) + "\n";
}

void BatchDisplay::Tick() {
    using Clock = std::chrono::steady_clock;
    const auto interval =
        mode_ == Mode::Terminal ? kRedrawInterval : std::chrono::milliseconds(1000);
    auto lastDrawn = Clock::now();
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval, [this] { return finished_; })) {
        const auto now = Clock::now();
        if (mode_ == Mode::Terminal) {
            // Cells that stand still are drawn again once a second, for the times.
            if (!dirty_ && now - lastDrawn < std::chrono::seconds(1)) continue;
            lastDrawn = now;
            lock.unlock();
            Redraw(false);
            lock.lock();
            continue;
        }
        // A row that has said nothing for ten seconds says where it is.
        std::vector<int> due;
        std::map<int, Clock::time_point> kept;
        lock.unlock();
        const auto rows = context_.tally.RowsInProgress();
        lock.lock();
        for (int row : rows) {
            auto it = lastLine_.find(row);
            Clock::time_point last = it == lastLine_.end() ? now : it->second;
            if (now - last >= kQuietRowInterval) {
                due.push_back(row);
                last = now;
            }
            kept[row] = last;
        }
        lastLine_.swap(kept);
        if (due.empty()) continue;
        lock.unlock();
        std::string lines;
        for (int row : due) lines += RowLine(row);
        Write(lines);
        lock.lock();
    }
}

void BatchDisplay::Redraw(bool final) {
    int previous;
    std::vector<int> ended;
    {
        std::lock_guard lock(mutex_);
        dirty_ = false;
        previous = liveLines_;
        ended.swap(endedRows_);
    }
    const int columns = std::max(terminal::Columns(fd_) - 1, 20);
    const core::BatchProgress progress = context_.tally.Summary(context_.list);
    // Back to the start of the live block; rows that ended since go above it, once; then every
    // live line anew, each cleared to its end.
    std::string frame;
    if (previous > 0) frame += "\x1b[" + std::to_string(previous) + "F";
    for (int row : ended) {
        std::string line = RowLine(row);
        line.pop_back();
        frame += Fit(line, columns) + "\x1b[K\n";
    }
    int lines = 0;
    if (!final) {
        const auto now = BatchFollow::Clock::now();
        for (int row : context_.tally.RowsInProgress()) {
            auto task = context_.list.Row(row);
            const double percent = CellNumber(task.cells[core::kProgress]);
            const double elapsed = follow_ ? follow_->Running(row, now).value_or(0) : 0;
            const double left =
                percent > 0.5 && elapsed > 0 ? elapsed * (100.0 - percent) / percent : -1;
            frame += LiveLine(task.cells[core::kId], task.cells[core::kFileName], percent,
                              task.cells[core::kSpeed], elapsed, left, columns) +
                     "\x1b[K\n";
            ++lines;
        }
    }
    int percent;
    {
        std::lock_guard lock(mutex_);
        shownPercent_ = std::max(shownPercent_, progress.Percent());
        percent = shownPercent_;
    }
    const std::string done = std::to_string(progress.rowsDone);
    const std::string rows = std::to_string(progress.rows);
    const std::string overall =
        final ? ShownWith("%1/%2 行  %3%  用时 %4",
                          {done, rows, std::to_string(percent), core::ClockText(progress.elapsed)})
              : ShownWith("%1/%2 行  %3%  剩余 %4",
                          {done, rows, std::to_string(percent), Clock(progress.secondsLeft)});
    frame += Fit(overall, columns) + "\x1b[K\n\x1b[J";
    ++lines;
    {
        std::lock_guard lock(mutex_);
        liveLines_ = final ? 0 : lines;
    }
    Write(frame);
}

void BatchDisplay::Write(const std::string& text) {
    // One write per report; a short write (a full pipe) goes on from where it stopped.
    std::lock_guard lock(writeMutex_);
    terminal::WriteAll(fd_, text);
}

}  // namespace vantaro::cli
