#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/staged_output.h"
#include "recorder/recording_command.h"
#include "recorder/screen_cast.h"

namespace vantaro::recorder {

// The recording page's portal path, shared by the window and the command line: it names the
// file as every recording is named, writes it under a hidden name and gives it its name when
// the stream has ended cleanly, and keeps the portal's newest restore token so that the next
// recording skips the dialog. Start and Stop may be called from any thread; they take turns.
class PortalRecorder {
  public:
    using LineHandler = std::function<void(const std::string&)>;
    // `lost`, when given, is told (on a thread of the recording's) that the recording cannot go
    // on, after its reason went to the line handler: the owner then calls Stop, which keeps what
    // was recorded under the recording's name, but not from inside the call.
    PortalRecorder(ScreenCastFactory factory, LineHandler line, std::function<void()> lost = {});
    ~PortalRecorder();
    PortalRecorder(const PortalRecorder&) = delete;
    PortalRecorder& operator=(const PortalRecorder&) = delete;

    // A recording with the page's settings (its save path, name, format, frame rate and sound).
    // False when it did not start; the reason went to the line handler. A recording already
    // running is kept and nothing else happens.
    bool Start(const RecordingSettings& settings);
    // Ends the recording in progress; the file's final name, or none when there was no
    // recording or it could not be finished.
    std::optional<std::string> Stop();
    bool Recording() const;

    // The token that lets the portal skip its dialog: set from the remembered settings, and
    // replaced by each session's newest one (each token is good for one session only).
    void SetRestoreToken(std::string token);
    std::string RestoreToken() const;

  private:
    void Line(const std::string& text) const;

    ScreenCastFactory factory_;
    LineHandler line_;
    std::function<void()> lost_;
    std::mutex turn_;           // one Start or Stop at a time
    mutable std::mutex mutex_;  // guards what follows
    std::unique_ptr<ScreenCast> cast_;
    std::optional<core::StagedOutput> output_;
    std::string restoreToken_;
};

// The portal's word on a first recording, which shows a dialog on most desktops.
inline constexpr const char* kPortalDialogNotice =
    "第一次录制时桌面会弹出对话框，询问是否允许录制屏幕";

}  // namespace vantaro::recorder
