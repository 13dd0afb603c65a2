#include "recorder/portal_recorder.h"

#include <filesystem>

#include "core/text_rules.h"
#include "platform/file_path.h"

namespace vantaro::recorder {

PortalRecorder::PortalRecorder(ScreenCastFactory factory, LineHandler line,
                               std::function<void()> lost)
    : factory_(std::move(factory)), line_(std::move(line)), lost_(std::move(lost)) {}

PortalRecorder::~PortalRecorder() {
    Stop();
}

void PortalRecorder::Line(const std::string& text) const {
    if (line_) line_(text);
}

bool PortalRecorder::Start(const RecordingSettings& settings) {
    std::lock_guard turn(turn_);
    if (Recording()) return false;
    auto wanted = RecordingOutputPath(settings);
    if (!settings.fullScreen || !wanted) return false;
    const long long frameRate = core::TextToInt(settings.frameRate);
    if (frameRate < 1 || frameRate > 240) {
        Line("帧率无效：" + settings.frameRate);
        return false;
    }
    auto cast = factory_ ? factory_() : nullptr;
    if (!cast) {
        Line("本程序构建时未包含 Wayland 录屏（桌面门户 + PipeWire）");
        return false;
    }
    core::StagedOutput output(FreeRecordingPath(*wanted));
    ScreenCastSettings cast_settings;
    cast_settings.output = output.TemporaryPath();
    cast_settings.formatIndex = settings.formatIndex;
    cast_settings.frameRate = static_cast<int>(frameRate);
    cast_settings.sound = settings.sound;
    cast_settings.restoreToken = RestoreToken();
    if (cast_settings.restoreToken.empty()) Line(kPortalDialogNotice);
    ScreenCastEvents events;
    events.line = [this](const std::string& text) { Line(text); };
    events.restoreToken = [this](const std::string& token) { SetRestoreToken(token); };
    events.lost = [this](const std::string& reason) {
        Line(reason);
        if (lost_) lost_();
    };
    if (!cast->Start(cast_settings, events)) {
        // Going, the cast ends its session and pipeline; the staged file goes with `output`.
        Line("录屏失败：" + cast->Error());
        return false;
    }
    Line("正在录制：" + output.FinalPath());
    std::lock_guard lock(mutex_);
    cast_ = std::move(cast);
    output_ = std::move(output);
    return true;
}

std::optional<std::string> PortalRecorder::Stop() {
    std::lock_guard turn(turn_);
    std::unique_ptr<ScreenCast> cast;
    std::optional<core::StagedOutput> output;
    {
        std::lock_guard lock(mutex_);
        cast = std::move(cast_);
        output = std::move(output_);
        output_.reset();
    }
    if (!cast || !output) return std::nullopt;
    std::string error;
    if (!cast->Stop()) {
        Line("录屏失败：" + cast->Error());
        return std::nullopt;
    }
    if (core::RegularFileSize(output->TemporaryPath()) <= 0 || !output->Commit(&error)) {
        Line("录屏失败：" + (error.empty() ? output->FinalPath() : error));
        return std::nullopt;
    }
    Line("录制完成：" + output->FinalPath());
    return output->FinalPath();
}

bool PortalRecorder::Recording() const {
    std::lock_guard lock(mutex_);
    return cast_ != nullptr;
}

void PortalRecorder::SetRestoreToken(std::string token) {
    std::lock_guard lock(mutex_);
    restoreToken_ = std::move(token);
}

std::string PortalRecorder::RestoreToken() const {
    std::lock_guard lock(mutex_);
    return restoreToken_;
}

}  // namespace vantaro::recorder
