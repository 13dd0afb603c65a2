#include "operations/subtitle_burn_in.h"
#include "operations/batch_outputs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/control_values.h"
#include "core/paths.h"
#include "core/processing_context.h"
#include "core/working_folder.h"
#include "operations/media_fit.h"
#include "operations/operation_support.h"
#include "operations/tool_capabilities.h"
#include "platform/file_path.h"

namespace vantaro::operations {

namespace {

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// An ASS or SSA script begins with its "[Script Info]" section (after a byte-order mark).
bool HoldsAssScript(const std::string& path) {
    std::ifstream file(platform::FilePath(path), std::ios::binary);
    char head[64] = {};
    file.read(head, sizeof head);
    std::string text(head, static_cast<std::size_t>(file.gcount()));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text.compare(first, 13, "[Script Info]") == 0;
}

}  // namespace

std::string SubtitleCopyName(const std::string& subtitlePath) {
    if (subtitlePath.empty() || HoldsAssScript(subtitlePath)) return "zm.ass";
    // Read from the UTF-8 text itself: a path's narrow form on Windows is the code page's.
    const auto name = subtitlePath.find_last_of("/\\");
    const auto dot = subtitlePath.rfind('.');
    std::string extension = dot != std::string::npos && (name == std::string::npos || dot > name)
                                ? subtitlePath.substr(dot)
                                : std::string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A name the ass filter would be chosen for must not hold anything but a script.
    if (extension.size() < 2 || extension.size() > 8 || extension == ".ass" || extension == ".ssa")
        extension = ".srt";
    return "zm" + extension;
}

std::string SubtitleCopyPath(const std::string& subtitlePath) {
    return core::WorkingFilePath(SubtitleCopyName(subtitlePath));
}

std::optional<core::Notice> CheckSubtitleStart(const std::string& outputRoot,
                                               const std::string& subtitlePath) {
    namespace fs = std::filesystem;
    CreateOutputFolder(outputRoot, kSubtitleFolder);
    if (auto refusal = RequirePath(subtitlePath, "请先拖拽字幕！")) return refusal;
    const std::string copy = SubtitleCopyPath(subtitlePath);
    std::error_code error;
    if (fs::equivalent(platform::FilePath(subtitlePath), platform::FilePath(copy), error))
        return std::nullopt;
    if (!fs::copy_file(platform::FilePath(subtitlePath), platform::FilePath(copy),
                       fs::copy_options::overwrite_existing, error)) {
        return core::Notice{"字幕文件复制失败：" + copy + "\n" + error.message(),
                            core::NoticeIcon::Error};
    }
    return std::nullopt;
}

std::vector<std::string> SubtitleOptionArguments(const core::ControlValues& controls) {
    std::vector<std::string> arguments;
    for (const auto& option : kSubtitleOptions) {
        if (!controls.Checked(option.checkBox)) continue;
        arguments.push_back(option.toolOption);
        arguments.push_back(controls.Text(option.editBox));
    }
    return arguments;
}

std::vector<std::string> BuildSubtitleCommand(const std::string& tool, const std::string& input,
                                              int encoderChoice, const std::string& encoder,
                                              const std::vector<std::string>& options,
                                              const std::string& subtitleFile,
                                              const std::string& outputRoot,
                                              const std::string& stem, const MediaInfo& media) {
    // "-threads 2" stands before the input, so it caps the decoder's threads; the encoder
    // still sizes its own threads to the machine.
    std::vector<std::string> argv = {tool, "-threads", "2",
                                     "-y", "-i",       core::ToolPathArgument(input)};
    if (encoderChoice == 0) {
        argv.insert(argv.end(), {"-c:v", encoder});
    } else {
        argv.insert(argv.end(), {"-c:v", "libx264", "-absf", "aac_adtstoasc"});
    }
    argv.insert(argv.end(), options.begin(), options.end());
    // The subtitle file is named in full, so the tool finds it whatever its working folder.
    const bool script = EndsWith(subtitleFile, ".ass") || EndsWith(subtitleFile, ".ssa");
    std::vector<std::string> filter = {
        "-vf", (script ? "ass=" : "subtitles=") + FilterValue(subtitleFile)};
    FitEncodingArguments(filter, media);
    argv.insert(argv.end(), filter.begin(), filter.end());
    argv.push_back(OutputArgument(outputRoot, kSubtitleFolder, stem, "_.mp4"));
    return argv;
}

core::BatchRunner::Worker SubtitleWorker(core::ProcessingContext& context, std::string tool) {
    return [&context, tool = std::move(tool)](int rowNumber) {
        RowInput row = TakeUpRowInput(context, rowNumber);
        const int choice = static_cast<int>(context.controls.Number(kEncoderChoiceControl));
        std::string encoder = "libx264";
        if (choice == 0) {
            auto hardware = HardwareH264Encoder(tool, context.runner, core::ClosingCheck(context));
            if (!hardware) return core::EndStoppedRow(context, row.row);
            if (hardware->fellBack && context.console) context.console(FallbackNote(*hardware));
            encoder = hardware->name;
        }
        auto media = ProbeRowMedia(context, tool, row.row, row.videoPath);
        if (!media) return;
        auto outcome = core::RunRowStepTo(
            context,
            BuildSubtitleCommand(tool, row.videoPath, choice, encoder,
                                 SubtitleOptionArguments(context.controls),
                                 SubtitleCopyPath(context.controls.Text(kSubtitlePathControl)),
                                 row.outputRoot, row.stem, *media),
            row.row, RowOutputPath(context, row, SubtitleOutputs({}, {})));
        if (outcome.verdict.succeeded) WarnRow(context, row.row, EncodingWarnings(*media));
    };
}

}  // namespace vantaro::operations
