#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/notice.h"
#include "core/processing_context.h"
#include "operations/media_info.h"

namespace vantaro::operations {

// What a worker needs of its row, read when the row starts.
struct RowInput {
    int row = 0;
    std::string videoPath;
    std::string stem;
    std::string outputRoot;
};

// Takes up row number n (counted from 1): remembers it as the last worked row, marks it ready and
// reads its video, its stem and the output root.
RowInput TakeUpRowInput(core::ProcessingContext& context, int rowNumber);

// {root}/{folder}/{stem}{suffix} as an argument of the tool.
std::string OutputArgument(const std::string& outputRoot, std::string_view folder,
                           const std::string& stem, std::string_view suffix);

// Creates the operation's folder under the output root when it is missing; a missing root makes
// this fail quietly and the rows then fail in the tool.
void CreateOutputFolder(const std::string& outputRoot, std::string_view folder);

// A typed text as one option value of a filter: the characters that separate options, filters
// and graph links are escaped at both levels of the tool's filter syntax, so a typed value can
// never add an option or a filter; a value the filter cannot read fails the row in the tool.
std::string FilterValue(std::string_view text);

}  // namespace vantaro::operations

namespace vantaro::operations {

// Reads what the row's file holds before its step, on the context's runner for the row. Nothing
// when the row is not to run: the probe was stopped (the row shows it stopped), or `needsVideo`
// and the file has no video stream (the row fails with kNoVideoReason before the tool runs). A
// file the tool cannot read gives an empty description: the step then runs as written and the
// tool says what is wrong with the file.
std::optional<MediaInfo> ProbeRowMedia(core::ProcessingContext& context, const std::string& tool,
                                       int row, const std::string& path, bool needsVideo = true);

// The same refusal for a description read otherwise (the watermark's position probe); true when
// the row was ended.
bool RefusedWithoutVideo(core::ProcessingContext& context, int row, const MediaInfo& media);

// Each warning kept with the row and said on the log, after its step succeeded.
void WarnRow(core::ProcessingContext& context, int row, const std::vector<std::string>& warnings);

// Refuses a start whose file path (logo, subtitle, inset video) is empty.
std::optional<core::Notice> RequirePath(const std::string& path, const char* message);

}  // namespace vantaro::operations
