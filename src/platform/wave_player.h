#pragma once

#include <memory>
#include <vector>

#include "platform/notifications.h"

namespace vantaro::platform {

// Plays one RIFF WAVE sound (16-bit PCM) held in memory. Playing returns at once; a second
// play first stops the sound in progress. Without a sound server, or without the system's
// sound library, it stays silent. Destroying it stops the sound and ends its thread without
// waiting for a sound server: a thread held inside a call to a server that accepted and does not
// answer is let go, and ends by itself when the server answers or with the program, so no server
// can hold the program's end or a window's close.
class WavePlayer final : public SoundPlayer {
  public:
    explicit WavePlayer(std::vector<unsigned char> wave);
    ~WavePlayer() override;
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    void PlayCompletionSound() override;
    void StopSound() override;

  private:
    struct State;
    std::shared_ptr<State> state_;  // shared with its thread
};

}  // namespace vantaro::platform
