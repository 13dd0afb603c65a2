/*
 * Keeps one ordered list of callbacks for each (window, event number) pair in a single registry
 * for the whole program, and packs pointer coordinates into one integer for those callbacks.
 * Register appends to a list, Dispatch runs a copy of it, and Forget removes all of one window's
 * pairs at once, which works because the map orders its keys by window first. The free functions
 * pass their calls to the registry that Callbacks creates on first use.
 */
#include "board/message_callbacks.h"

#include <limits>

namespace vantaro::board {

std::intptr_t PackPoint(QPoint point) {
    // The casts keep only the low 16 bits of each coordinate, so (3, -2) packs to 0xFFFE0003.
    const auto x = static_cast<std::uint16_t>(point.x());
    const auto y = static_cast<std::uint16_t>(point.y());
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y)
                                                                          << 16);
}

QPoint UnpackPoint(std::intptr_t packed) {
    const auto bits = static_cast<std::uint32_t>(packed);
    // Reading each half back as a signed 16-bit value restores the sign: 0xFFFE0003 unpacks to (3,
    // -2). Coordinates outside -32768..32767 wrap around.
    return QPoint(static_cast<std::int16_t>(bits & 0xFFFF),
                  static_cast<std::int16_t>((bits >> 16) & 0xFFFF));
}

bool MessageCallbackRegistry::Register(QWidget* window, int message, MessageCallback callback) {
    if (!window || !callback) return false;
    // Duplicates are not filtered out, so a callback registered twice runs twice.
    entries_[{window, message}].push_back(std::move(callback));
    return true;
}

void MessageCallbackRegistry::Dispatch(QWidget* window, int message, std::intptr_t wParam,
                                       std::intptr_t lParam) {
    auto entry = entries_.find({window, message});
    if (entry == entries_.end()) return;
    // A callback may register or forget callbacks; run a copy of the list.
    const auto callbacks = entry->second;
    for (const auto& callback : callbacks) callback(window, wParam, lParam);
}

void MessageCallbackRegistry::Forget(QWidget* window) {
    // Keys sort by window and then by message, so the range from the smallest to the largest int
    // covers exactly this window's entries.
    auto first = entries_.lower_bound({window, std::numeric_limits<int>::min()});
    auto last = entries_.upper_bound({window, std::numeric_limits<int>::max()});
    entries_.erase(first, last);
}

bool MessageCallbackRegistry::Has(QWidget* window, int message) const {
    return entries_.count({window, message}) > 0;
}

MessageCallbackRegistry& Callbacks() {
    static MessageCallbackRegistry registry;
    return registry;
}

bool RegisterMessageCallback(QWidget* window, int message, MessageCallback callback) {
    return Callbacks().Register(window, message, std::move(callback));
}

void DispatchMessageCallbacks(QWidget* window, int message, std::intptr_t wParam,
                              std::intptr_t lParam) {
    Callbacks().Dispatch(window, message, wParam, lParam);
}

void ForgetWindowCallbacks(QWidget* window) {
    Callbacks().Forget(window);
}

}  // namespace vantaro::board
