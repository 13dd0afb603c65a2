#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/batch_runner.h"
#include "core/notice.h"
#include "operations/media_info.h"

namespace vantaro::core {
class ControlValues;
struct ProcessingContext;
}  // namespace vantaro::core

namespace vantaro::operations {

inline constexpr const char* kSubtitleFolder = "已加文字水印";
inline constexpr const char* kSubtitlePathControl = "编辑框_字幕路径";
// 0 "NVIDIA显卡加速", 1 "不使用硬件加速".
inline constexpr const char* kEncoderChoiceControl = "组合框1";
inline constexpr const char* kPowerOffControl = "选择框2";

// An option of the page: its check box, its edit box, the edit's designed default and the tool
// option it becomes.
struct SubtitleOption {
    const char* checkBox;
    const char* editBox;
    const char* defaultText;
    const char* toolOption;
};
inline constexpr SubtitleOption kSubtitleOptions[3] = {
    {"选择框_分辨率", "编辑框_分辨率", "1280*720", "-s"},
    {"选择框_码率", "编辑框_码率", "512k", "-b:v"},
    {"选择框_帧率", "编辑框_帧率", "12", "-r"},
};

// The subtitle copy every command names, in this run's private working folder, so that two
// batches at once never burn each other's subtitles and an installed program can burn them too:
// zm.ass for an ASS file (and when `subtitlePath` is empty), otherwise zm with the file's own
// extension (".srt" when it has none), since the ASS reader takes nothing else and the general
// subtitle reader knows a file by its content and its extension.
std::string SubtitleCopyName(const std::string& subtitlePath);
std::string SubtitleCopyPath(const std::string& subtitlePath = {});

// Before the batch: the output folder; an empty subtitle path refused; the subtitle copied over
// zm.ass, and a failed copy refused (an older zm.ass is never burnt in its place).
std::optional<core::Notice> CheckSubtitleStart(const std::string& outputRoot,
                                               const std::string& subtitlePath);

// The checked options in page order, each option and its typed value one argument.
std::vector<std::string> SubtitleOptionArguments(const core::ControlValues& controls);

// `encoder` is the encoder for choice 0 (h264_nvenc, or libx264 where it does not open). An ASS
// file is burnt by the ass filter, any other (SRT, WebVTT, …) by the subtitles filter.
std::vector<std::string> BuildSubtitleCommand(const std::string& tool, const std::string& input,
                                              int encoderChoice, const std::string& encoder,
                                              const std::vector<std::string>& options,
                                              const std::string& subtitleFile,
                                              const std::string& outputRoot,
                                              const std::string& stem, const MediaInfo& media = {});

core::BatchRunner::Worker SubtitleWorker(core::ProcessingContext& context, std::string tool);

}  // namespace vantaro::operations
