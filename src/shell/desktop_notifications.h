#pragma once

#include <QString>
#include <functional>

namespace vantaro::shell {

// The desktop's notification service (org.freedesktop.Notifications on the session bus): where
// a desktop has no notification area, completion balloons are shown by it.
namespace desktop_notifications {

// Whether a session bus is there and the service is on it (or the bus can start it).
bool Available();

// Sends one notification without waiting for the answer; `failed` runs on the GUI thread when
// the service refuses it or does not answer.
void Send(const QString& title, const QString& text, int timeoutMs, std::function<void()> failed);

}  // namespace desktop_notifications

}  // namespace vantaro::shell
