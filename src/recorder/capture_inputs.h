#pragma once

#include <string>
#include <vector>

#include "recorder/recording_command.h"

namespace vantaro::recorder {

// The tool's inputs for a whole-screen recording with the desktop's sound, and the picture
// format of the output, as this system captures them: x11grab of the X display and PulseAudio's
// monitor of the default output, or gdigrab of the desktop and the DirectShow device
// "virtual-audio-capturer" on Windows. The build picks one file per system.
std::vector<std::string> CaptureArguments(const RecordingSettings& settings);

// Whether the capture reads the X display named in the settings.
bool CaptureNeedsDisplay();

}  // namespace vantaro::recorder
