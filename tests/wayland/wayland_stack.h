#pragma once

#include <string>

namespace vantaro::test {

// The headless Wayland desktop of scripts/wayland-test-stack, for a test program: under ctest
// the fixture has started it; run alone, the program starts it itself and stops it at the end.
// Attaching puts the stack's environment (bus, runtime folder, Wayland display, sound server)
// into this process, so that the program and what it starts use it.
class WaylandStack {
  public:
    // Empty when the stack is there; otherwise why the tests must skip.
    static std::string Attach();
    static void Detach();
    // The folder of the stack (the test backend reads its answer there).
    static std::string Folder();
    // Sets the compositor's background and waits until the screen shows it; false if it never
    // does.
    static bool ShowBackground(unsigned red, unsigned green, unsigned blue);
    // Whether the portal backend allows ("0") or refuses ("1") the next session.
    static void AnswerSessions(const std::string& answer);
    // How the last session started: "asked" (the dialog a desktop would show) or "restored"
    // (from a restore token, without a dialog).
    static std::string LastStart();
    // The process that provides the newest session's stream (the compositor's side of it);
    // -1 when no session has started.
    static long StreamProvider();
};

// The colour of the middle of the picture at `seconds` into a recording, as 0xRRGGBB; -1 when
// the file has no picture there.
long PictureColourAt(const std::string& path, double seconds);
// The recording's sound level in dB (ffmpeg's mean_volume); -1000 when it has no sound.
double MeanVolume(const std::string& path);
// Whether two colours are within `tolerance` in each channel.
bool ColoursClose(long a, long b, int tolerance = 12);

// Checks a recording of `seconds` seconds: a picture of `colour` (0xRRGGBB) halfway through,
// a sound that is not silent, and about the asked length.
void ExpectRecording(const std::string& path, long colour, double seconds);

}  // namespace vantaro::test
