#include "recorder/capture_inputs.h"

namespace vantaro::recorder {

std::vector<std::string> CaptureArguments(const RecordingSettings& settings) {
    std::vector<std::string> argv;
    if (settings.sound) {
        argv.insert(argv.end(), {"-f", "dshow", "-i", "audio=virtual-audio-capturer"});
    }
    argv.insert(argv.end(), {"-f", "gdigrab", "-framerate", settings.frameRate, "-i", "desktop"});
    // gdigrab gives BGRA, from which the encoder would pick a 4:4:4 profile that most players
    // refuse.
    argv.insert(argv.end(), {"-pix_fmt", "yuv420p"});
    return argv;
}

bool CaptureNeedsDisplay() {
    return false;
}

}  // namespace vantaro::recorder
