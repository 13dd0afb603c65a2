#include "screencast/portal_screen_cast.h"

#include <unistd.h>

#include "screencast/portal_session.h"
#include "screencast/recording_pipeline.h"

namespace vantaro::screencast {

namespace {

// How long the muxer may take to finish the file after end-of-stream: the encoder first empties
// its look-ahead.
constexpr std::chrono::seconds kFinishLimit{20};

class PortalScreenCast final : public recorder::ScreenCast {
  public:
    bool Start(const recorder::ScreenCastSettings& settings,
               const recorder::ScreenCastEvents& events) override {
        if (events.line) events.line("正在通过桌面门户请求录制屏幕…");
        const bool opened =
            session_.Open(settings.restoreToken, settings.stepLimit, settings.dialogLimit);
        // A token is good once: the newest one replaces the old even when the rest fails.
        if (!session_.RestoreToken().empty() && events.restoreToken) {
            events.restoreToken(session_.RestoreToken());
        }
        if (!opened) return Fail(session_.Error());
        const int fd = session_.OpenPipeWireRemote(settings.stepLimit);
        if (fd < 0) return Fail(session_.Error());
        const PortalStream& stream = session_.Stream();
        if (events.line) {
            events.line("PipeWire 画面：节点 " + std::to_string(stream.node) + "，" +
                        std::to_string(stream.width) + "x" + std::to_string(stream.height));
        }
        PipelineSettings pipelineSettings;
        pipelineSettings.pipewireFd = fd;
        pipelineSettings.node = stream.node;
        pipelineSettings.output = settings.output;
        pipelineSettings.formatIndex = settings.formatIndex;
        pipelineSettings.frameRate = settings.frameRate;
        pipelineSettings.sound = settings.sound;
        pipelineSettings.streamLost = events.lost;
        const bool started = pipeline_.Start(pipelineSettings, settings.stepLimit);
        close(fd);
        if (!started) return Fail(pipeline_.Error());
        return true;
    }

    bool Stop() override {
        const bool finished = pipeline_.Stop(kFinishLimit);
        if (!finished && error_.empty()) error_ = pipeline_.Error();
        session_.Close();
        return finished;
    }

    std::string Error() const override { return error_; }

  private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    PortalSession session_;
    RecordingPipeline pipeline_;
    std::string error_;
};

}  // namespace

std::unique_ptr<recorder::ScreenCast> MakePortalScreenCast() {
    return std::make_unique<PortalScreenCast>();
}

}  // namespace vantaro::screencast

#if defined(__SANITIZE_ADDRESS__)
// GLib allocates its own tables in a library constructor and keeps them for the life of the
// process; the leak checker, which runs after main, would count them against every program that
// links this library. Its quick stack walk stops inside GLib (built without frame pointers), so
// the constructor cannot be named: what GLib allocates is excused as a whole.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}
// Quietly: the programs' output stays theirs.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
