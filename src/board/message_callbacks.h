#pragma once

#include <QPoint>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QWidget;

namespace vantaro::board {

// The events a plain window hands to its callbacks, numbered as the board has always known them.
enum BoardMessage : int {
    kMoveMessage = 0x0003,
    kPaintMessage = 0x000F,
    kCloseMessage = 0x0010,
    kCommandMessage = 0x0111,
    kMouseMoveMessage = 0x0200,
    kLeftButtonDownMessage = 0x0201,
    kLeftButtonUpMessage = 0x0202,
    kRightButtonDownMessage = 0x0204,
};

// (window, wParam, lParam). Pointer events carry the point in lParam (PackPoint), a command its
// id in wParam.
using MessageCallback =
    std::function<void(QWidget* window, std::intptr_t wParam, std::intptr_t lParam)>;

// A point as one value: x in the low 16 bits, y in the high 16 bits.
std::intptr_t PackPoint(QPoint point);
// Each half read as a signed 16-bit value, so points left of or above a window are negative.
QPoint UnpackPoint(std::intptr_t packed);

// Behaviour attached to plain windows per (window, event): callbacks run in the order they were
// registered. Used on the GUI thread only.
class MessageCallbackRegistry {
  public:
    // False when there is no window.
    bool Register(QWidget* window, int message, MessageCallback callback);
    // Calls every callback of (window, message) in order; nothing when there is none.
    void Dispatch(QWidget* window, int message, std::intptr_t wParam, std::intptr_t lParam);
    // Drops every entry of the window (it is being destroyed).
    void Forget(QWidget* window);
    bool Has(QWidget* window, int message) const;

  private:
    std::map<std::pair<QWidget*, int>, std::vector<MessageCallback>> entries_;
};

// The registry of the whole program.
MessageCallbackRegistry& Callbacks();
bool RegisterMessageCallback(QWidget* window, int message, MessageCallback callback);
void DispatchMessageCallbacks(QWidget* window, int message, std::intptr_t wParam,
                              std::intptr_t lParam);
void ForgetWindowCallbacks(QWidget* window);

}  // namespace vantaro::board
