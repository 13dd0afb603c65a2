#include "recorder/capture_inputs.h"

namespace vantaro::recorder {

std::vector<std::string> CaptureArguments(const RecordingSettings& settings) {
    std::vector<std::string> argv = {"-f", "x11grab", "-framerate", settings.frameRate};
    if (settings.screen) {
        argv.insert(argv.end(), {"-video_size", std::to_string(settings.screen->width) + "x" +
                                                    std::to_string(settings.screen->height)});
    }
    // The screen is opened before the sound: opened first, the PulseAudio input fills its
    // queue while x11grab starts and the sound comes out nearly empty.
    argv.insert(argv.end(), {"-i", settings.display});
    if (settings.sound) argv.insert(argv.end(), {"-f", "pulse", "-i", "@DEFAULT_MONITOR@"});
    // The screen arrives as BGRA, from which the encoder would pick a 4:4:4 profile that most
    // players refuse.
    argv.insert(argv.end(), {"-pix_fmt", "yuv420p"});
    return argv;
}

bool CaptureNeedsDisplay() {
    return true;
}

}  // namespace vantaro::recorder
