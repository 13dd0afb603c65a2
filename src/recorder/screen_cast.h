#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vantaro::recorder {

// One recording through the desktop portal's ScreenCast: the permission handshake over D-Bus,
// the PipeWire stream it opens and the in-process encoder that writes the file. The work is
// done by a library outside this layer (GLib and GStreamer); this is what the recorder needs
// of it.
struct ScreenCastSettings {
    std::string output;   // the file to write; its extension is not read, the format is
    int formatIndex = 0;  // the items of the format box: MP4, FLV, MKV, TS
    int frameRate = 25;
    bool sound = true;                   // the default output's monitor
    std::string restoreToken;            // from an earlier session: the portal may skip its dialog
    std::chrono::seconds stepLimit{10};  // each step that asks nobody
    std::chrono::seconds dialogLimit{120};  // the step that may show the permission dialog
};

// What a recording tells as it goes; called on the thread that runs Start or Stop, but for
// `lost`.
struct ScreenCastEvents {
    std::function<void(const std::string&)> line;          // a line for the console
    std::function<void(const std::string&)> restoreToken;  // the newest token, to keep
    // The recording cannot go on (the screen's stream went away, an element failed), with the
    // reason as a line for the user; called once, on a thread of the recording's, while it runs.
    // The owner then calls Stop, which keeps what was recorded, but not from inside this call.
    std::function<void(const std::string&)> lost;
};

class ScreenCast {
  public:
    virtual ~ScreenCast() = default;
    // Asks the portal for the screen, opens its stream and starts writing the file; returns
    // when the first picture has arrived. False when any step fails, is refused or runs out of
    // time; Error() then says which.
    virtual bool Start(const ScreenCastSettings& settings, const ScreenCastEvents& events) = 0;
    // Ends the stream with end-of-stream, so that the muxer finishes the file, waits (within a
    // limit) until it is written and closes the portal's session. False when the file could
    // not be finished.
    virtual bool Stop() = 0;
    virtual std::string Error() const = 0;
};

// Makes the recorder of the build: none when the program was built without the portal library.
using ScreenCastFactory = std::function<std::unique_ptr<ScreenCast>()>;

}  // namespace vantaro::recorder
