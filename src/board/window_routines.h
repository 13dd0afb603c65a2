#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace vantaro::board {

class PlainWindow;

// The screen's size in pixels, as the system reports it now.
QSize ScreenSize();
// Where a window of the size sits centred on the screen; a window larger than the screen starts
// at negative coordinates. Halves are cut toward zero.
QPoint CentredOrigin(QSize size);

// Moves and sizes the window in one step; each missing value keeps the current one. False when
// there is no window.
bool PlaceWindow(QWidget* window, std::optional<int> x, std::optional<int> y,
                 std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
                 bool repaint = true);
// Puts the window into or out of the always-on-top band; its place, size and state stay.
void SetTopmost(QWidget* window, bool on);
// Shows or hides the window when apply is set; returns whether it is visible.
bool ShowOrHide(QWidget* window, bool show, bool apply = true);
// Raises and activates the window; returns whether it is visible.
bool BringToFront(QWidget* window);

// A popup menu of string items, each with its command id.
std::unique_ptr<QMenu> BuildPopupMenu(const std::vector<QString>& texts,
                                      const std::vector<int>& commands);
// Shows the menu at the point (default: the pointer) without waiting; the chosen command
// reaches the window's command callbacks.
void ShowPopupMenu(PlainWindow* window, QMenu& menu, std::optional<QPoint> at = std::nullopt);

}  // namespace vantaro::board
