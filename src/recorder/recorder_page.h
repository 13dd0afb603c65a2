#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vantaro::core {
class ControlValues;
}

namespace vantaro::recorder {

// Controls of the recording page, by their window-definition names.
inline constexpr const char* kFullScreenControl = "选择框_全屏模式";
inline constexpr const char* kFrameRateControl = "编辑框_录屏帧率";
inline constexpr const char* kFormatControl = "组合框_选择输出格式2";
inline constexpr const char* kSavePathControl = "编辑框_录像保存路径";
inline constexpr const char* kFileNameControl = "编辑框_录像文件名";
inline constexpr const char* kMouseControl = "选择框_鼠标";
inline constexpr const char* kSoundControl = "选择框_声音";
inline constexpr const char* kRandomNameControl = "选择框_随机名1";
inline constexpr const char* kRecordLengthControl = "编辑框_剪辑开始1";
inline constexpr const char* kConsoleControl = "编辑框1";
inline constexpr const char* kStartButton = "按钮_开始录屏";
inline constexpr const char* kStopButton = "按钮_停止录屏";
inline constexpr const char* kOpenFolderButton = "按钮_打开保存目录1";

inline constexpr const char* kStartCaption = "开始录屏(F4)";
inline constexpr const char* kStopCaption = "停止录屏(F5)";
inline constexpr const char* kOpenFolderCaption = "打开保存目录";
inline constexpr const char* kStartKey = "F4";
inline constexpr const char* kStopKey = "F5";
inline constexpr const char* kFrameRateHint = "(1~25)";

// The items of the format box, in order; the selected index picks the extension.
inline constexpr std::array<std::string_view, 4> kRecordingFormats = {"MP4", "FLV", "MKV", "TS"};

// The first line of the console box when the recorder shell starts.
#ifdef _WIN32
inline constexpr std::string_view kRecorderBanner = "Vantaro 屏幕录像控制台 (cmd.exe)";
#else
inline constexpr std::string_view kRecorderBanner = "Vantaro 屏幕录像控制台 (/bin/sh)";
#endif

// The values the page's controls have when the window opens. The save path is not among them:
// it is set each time the page is selected (RecordingFolder).
struct ControlDefault {
    const char* control;
    const char* value;
};
inline constexpr std::array<ControlDefault, 8> kRecorderPageDefaults = {{
    {kFullScreenControl, "1"},
    {kFrameRateControl, "25"},
    {kFormatControl, "0"},
    {kFileNameControl, "录像"},
    {kMouseControl, "1"},
    {kSoundControl, "1"},
    {kRandomNameControl, "1"},
    {kRecordLengthControl, "01:30:10"},
}};

// Fills the page's controls with their opening values.
void ApplyRecorderPageDefaults(core::ControlValues& controls);

// The recordings' folder under the run directory, with a closing separator so that the file
// name can follow it directly.
std::string RecordingFolder(const std::string& runDirectory);

// The extension for a selection of the format box; none for an index outside it.
std::optional<std::string> RecordingExtension(int formatIndex);

// The selection whose item is this name, in any letter case ("mp4", "TS"); -1 when none is.
int RecordingFormatIndex(std::string_view name);

}  // namespace vantaro::recorder
