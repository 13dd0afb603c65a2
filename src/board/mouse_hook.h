#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <optional>

namespace vantaro::board {

// Pointer events of the whole desktop, seen by polling the pointer about every 30 ms (this
// desktop offers no global mouse hook): a change of place reports a move, a change of the left
// or right button a press or release. The callback gets (message, x, y) with each coordinate
// read as a signed 16-bit value and raised to 0 when negative. Removed when destroyed.
class GlobalMouseHook final : public QObject {
    Q_OBJECT
  public:
    using Callback = std::function<void(int message, int x, int y)>;
    explicit GlobalMouseHook(Callback callback, QObject* parent = nullptr);

    // One pointer event, as the poll reports it.
    void Report(int message, QPoint screenPoint);

  private:
    void Poll();
    Callback callback_;
    QTimer timer_;
    QPoint lastPoint_;
    Qt::MouseButtons lastButtons_;
    bool first_ = true;
};

// A rectangle given by its edges, all inclusive.
struct HotRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Hides a window that touches the left or right edge of the screen beyond that edge once the
// pointer leaves it, and brings it back when the pointer comes within 3 pixels of where it hides.
// The hot rectangle is the window's own screen rectangle, kept current by its owner.
class EdgeAutoHide {
  public:
    struct Step {
        std::optional<int> left;      // the window's new left edge
        std::optional<bool> topmost;  // the window's new always-on-top state
    };
    // One pointer event against the window's left edge and width and the screen's width.
    Step OnPointer(int message, int x, int y, int left, int width, int screenWidth,
                   bool boardExists);

    // Only notes the event: for a window that is minimised or not shown.
    void Note(int message, int x, int y) {
        lastMessage_ = message;
        lastPointer_ = QPoint(x, y);
    }

    bool Hidden() const { return hidden_; }
    int LastMessage() const { return lastMessage_; }
    QPoint LastPointer() const { return lastPointer_; }
    HotRectangle hotRectangle;

  private:
    bool hidden_ = false;
    int lastMessage_ = 0;
    QPoint lastPointer_;
};

}  // namespace vantaro::board
