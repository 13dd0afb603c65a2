#pragma once

#include <string>

namespace vantaro::platform {

// The short sound played when a row completes. Playing never blocks and never fails loudly:
// without an audio device it is silent.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    virtual void PlayCompletionSound() = 0;
    virtual void StopSound() = 0;
};

enum class BalloonIcon { None = 0, Information = 1, Warning = 2, Error = 3 };

// A notice from the tray icon (or whatever stands in for it on this desktop).
class BalloonNotifier {
  public:
    virtual ~BalloonNotifier() = default;
    virtual void ShowBalloon(const std::string& title, const std::string& text, BalloonIcon icon,
                             int timeoutMs) = 0;
};

// For programs without a desktop (the command-line tool).
class SilentSound final : public SoundPlayer {
  public:
    void PlayCompletionSound() override {}
    void StopSound() override {}
};

class NoBalloons final : public BalloonNotifier {
  public:
    void ShowBalloon(const std::string&, const std::string&, BalloonIcon, int) override {}
};

}  // namespace vantaro::platform
