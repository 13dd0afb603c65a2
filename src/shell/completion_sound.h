#pragma once

#include <QObject>
#include <QSoundEffect>

#include "platform/notifications.h"

namespace vantaro::shell {

// The short chime of a finished row, carried as a resource and played without blocking. Rows
// finish on worker threads, so playing is handed to the GUI thread. Without an audio device the
// sound effect simply stays silent.
class CompletionSound : public QObject, public platform::SoundPlayer {
    Q_OBJECT
  public:
    explicit CompletionSound(QObject* parent = nullptr);
    void PlayCompletionSound() override;
    void StopSound() override;

  private:
    QSoundEffect* effect_;
};

}  // namespace vantaro::shell
