#include "wayland_stack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_support.h"

namespace vantaro::test {

namespace {

bool startedHere = false;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ColourText(unsigned red, unsigned green, unsigned blue) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", red & 255u, green & 255u, blue & 255u);
    return text;
}

// The middle pixel of the compositor's screen (grim's PPM), as 0xRRGGBB.
long ScreenColour() {
    const std::string shot = WaylandStack::Folder() + "/check.ppm";
    if (RunProgram({"grim", "-t", "ppm", shot}).exitCode != 0) return -1;
    std::ifstream in(shot, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0) return -1;
    in.seekg(static_cast<std::streamoff>((static_cast<long>(height) / 2 * width + width / 2) * 3),
             std::ios::cur);
    unsigned char rgb[3] = {};
    if (!in.read(reinterpret_cast<char*>(rgb), 3)) return -1;
    return (long{rgb[0]} << 16) | (long{rgb[1]} << 8) | rgb[2];
}

}  // namespace

std::string WaylandStack::Folder() {
    return VANTARO_WAYLAND_STACK_DIR;
}

std::string WaylandStack::Attach() {
    const std::string folder = Folder();
    const std::string script = VANTARO_WAYLAND_STACK_SCRIPT;
    if (!std::filesystem::exists(folder + "/ready") && !std::filesystem::exists(folder + "/skip")) {
        RunProgram({script, "start", folder});
        startedHere = true;
    }
    if (std::filesystem::exists(folder + "/skip")) {
        return "the headless Wayland desktop did not start: " + ReadFile(folder + "/skip");
    }
    if (!std::filesystem::exists(folder + "/ready"))
        return "the headless Wayland desktop is not there";
    std::istringstream lines(RunProgramStdout({script, "env", folder}).output);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) SetEnvironment(line.substr(0, eq), line.substr(eq + 1));
    }
    // The desktop is a Wayland one only: the X display and the sound server of the other tests
    // are not part of it.
    for (const char* name : {"DISPLAY", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"}) unsetenv(name);
    return {};
}

void WaylandStack::Detach() {
    if (startedHere) RunProgram({VANTARO_WAYLAND_STACK_SCRIPT, "stop", Folder()});
    startedHere = false;
}

bool WaylandStack::ShowBackground(unsigned red, unsigned green, unsigned blue) {
    const std::string colour = ColourText(red, green, blue);
    if (RunProgram({"swaymsg", "output", "*", "bg", colour, "solid_color"}).exitCode != 0) {
        return false;
    }
    const long wanted = (long{red} << 16) | (long{green} << 8) | blue;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (ColoursClose(ScreenColour(), wanted, 2)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void WaylandStack::AnswerSessions(const std::string& answer) {
    std::ofstream(Folder() + "/answer") << answer << "\n";
}

std::string WaylandStack::LastStart() {
    std::string text = ReadFile(Folder() + "/last-start");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

long WaylandStack::StreamProvider() {
    const std::string text = ReadFile(Folder() + "/publisher.pid");
    return text.empty() ? -1 : std::atol(text.c_str());
}

long PictureColourAt(const std::string& path, double seconds) {
    // Seeking after the input, by decoding: a seek in an MPEG-TS input misses its pictures. The
    // pixel goes to a file: through a pipe, the TS decoder's complaints about its first
    // pictures sometimes cost the frame.
    TempDir dir;
    const std::string pixel = dir / "pixel.rgb";
    auto result = RunProgram({Ffmpeg(), "-v", "error", "-i", path, "-ss", std::to_string(seconds),
                              "-frames:v", "1", "-vf", "crop=16:16:(iw-16)/2:(ih-16)/2,scale=1:1",
                              "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", pixel});
    const std::string rgb = ReadFile(pixel);
    if (result.exitCode != 0 || rgb.size() < 3) return -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(rgb.data());
    return (long{bytes[0]} << 16) | (long{bytes[1]} << 8) | bytes[2];
}

double MeanVolume(const std::string& path) {
    auto result = RunProgram({Ffmpeg(), "-hide_banner", "-nostats", "-i", path, "-map", "0:a",
                              "-af", "volumedetect", "-f", "null", "-"});
    const auto at = result.output.find("mean_volume:");
    if (at == std::string::npos) return -1000;
    return std::atof(result.output.c_str() + at + 12);
}

bool ColoursClose(long a, long b, int tolerance) {
    if (a < 0 || b < 0) return false;
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(((a >> shift) & 255) - ((b >> shift) & 255)) > tolerance) return false;
    }
    return true;
}

void ExpectRecording(const std::string& path, long colour, double seconds) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok);
    EXPECT_TRUE(probe.hasVideo);
    EXPECT_TRUE(probe.hasAudio);
    // FLV and Matroska give the length of the file only, not of its streams.
    const double length = VideoDuration(path) > 0 ? VideoDuration(path) : probe.duration;
    EXPECT_GT(length, seconds - 1);
    EXPECT_LT(length, seconds + 2);
    const long shown = PictureColourAt(path, seconds / 2);
    EXPECT_TRUE(ColoursClose(shown, colour)) << std::hex << shown << " instead of " << colour;
    EXPECT_GT(MeanVolume(path), -50.0) << "the sound is silent";
}

}  // namespace vantaro::test
