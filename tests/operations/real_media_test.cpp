/*
 * End-to-end test that runs every operation as a real batch with ffmpeg over a generated media
 * set, then probes what each run wrote. Each Operation bundles a control setup, a worker factory
 * and a function that gives the expected output path. A table pairs each Operation with per-file
 * expectations. All batches are started first, each with its own context, output directory and
 * notice recorder. They are then waited on in table order and checked for status, failure note,
 * warnings, and the probed streams of each finished file. The test is skipped when ffmpeg or
 * ffprobe cannot be found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "core/path_import.h"
#include "core/processing_context.h"
#include "media_set.h"
#include "operations/clip.h"
#include "operations/conversion.h"
#include "operations/effect_chain.h"
#include "operations/effect_files.h"
#include "operations/effect_recipes.h"
#include "operations/operation_support.h"
#include "operations/picture_in_picture.h"
#include "operations/picture_watermark.h"
#include "operations/subtitle_burn_in.h"
#include "operations/watermark_removal.h"

namespace vantaro::operations {

namespace {

// One operation as a batch: its controls set on a fresh context, its worker, and where a row's
// result goes.
struct Operation {
    std::string name;
    // Called once per batch before Start, with the media set so that file names can be resolved to
    // generated paths. It also runs the operation's start check against the output root.
    std::function<void(core::ProcessingContext&, const test::MediaSet&)> set;
    // Builds the batch worker from the same context that `set` prepared.
    std::function<core::BatchRunner::Worker(core::ProcessingContext&)> worker;
    // Maps the output root and a file's stem to the path the operation is expected to write. The
    // folder and suffix must match what the worker produces, or the probe of a finished row fails.
    std::function<std::string(const std::string& root, const std::string& stem)> output;
};

// The conversion folder is created under the output root before the batch starts. The result keeps
// the stem and takes the new extension.
Operation Convert(const std::string& extension) {
    return {"convert " + extension,
            [](core::ProcessingContext& c, const test::MediaSet&) {
                CreateOutputFolder(c.controls.Text(kOutputRootControl), kConversionFolder);
            },
            [extension](core::ProcessingContext& c) {
                return ConversionWorker(c, test::Ffmpeg(), extension);
            },
            [extension](const std::string& root, const std::string& stem) {
                return root + "/已转码/" + stem + extension;
            }};
}

// The name lists the recipe numbers. Every effect setting is reset to its default, and each
// recipe's check box is set explicitly, so recipes that are not listed are unchecked.
Operation Effects(std::vector<int> recipes) {
    std::string name = "effects";
    for (int n : recipes) name += " " + std::to_string(n);
    return {name,
            [recipes](core::ProcessingContext& c, const test::MediaSet&) {
                for (const auto& s : kEffectSettings) c.controls.Set(s.control, s.defaultText);
                c.controls.Set(kCutSeconds.control, "0.1");  // the clips last a second
                for (const auto& recipe : EffectRecipes()) {
                    // A recipe is checked only when its number appears in the list.
                    c.controls.SetChecked(
                        recipe.checkBox,
                        std::find(recipes.begin(), recipes.end(), recipe.number) != recipes.end());
                }
                // The same start check the operation uses is run with the output root; its result
                // is not examined here.
                PrepareEffectsStart(c.controls.Text(kOutputRootControl));
            },
            [](core::ProcessingContext& c) { return EffectChainWorker(c, test::Ffmpeg()); },
            [](const std::string& root, const std::string& stem) {
                return root + "/短视频/" + stem + "_ok.mp4";
            }};
}

// The preset number is written as text. The four position boxes are filled in the order x percent,
// y percent, x margin and y margin.
Operation Watermark(int preset) {
    return {"watermark " + std::to_string(preset),
            [preset](core::ProcessingContext& c, const test::MediaSet& m) {
                c.controls.Set(kLogoPathControl, m["logo.png"]);
                c.controls.Set(kPresetControl, std::to_string(preset));
                const char* boxes[] = {
                    kWatermarkPositionBoxes.xPercent, kWatermarkPositionBoxes.yPercent,
                    kWatermarkPositionBoxes.xMargin, kWatermarkPositionBoxes.yMargin};
                // `boxes` and kPositionDefaults are indexed together, so their orders must agree.
                for (int i = 0; i < 4; ++i) c.controls.Set(boxes[i], kPositionDefaults[i]);
                CheckWatermarkStart(c.controls.Text(kOutputRootControl), m["logo.png"]);
            },
            [](core::ProcessingContext& c) { return WatermarkWorker(c, test::Ffmpeg()); },
            [](const std::string& root, const std::string& stem) {
                return root + "/已添加图片/" + stem + "_logo.mp4";
            }};
}

Operation Delogo() {
    return {"delogo",
            [](core::ProcessingContext& c, const test::MediaSet&) {
                const char* values[] = {"2", "2", "8", "8", "1"};
                // The five removal boxes receive 2, 2, 8, 8 and 1 in kRemovalBoxes order.
                for (int i = 0; i < 5; ++i) c.controls.Set(kRemovalBoxes[i], values[i]);
                PrepareRemovalStart(c.controls.Text(kOutputRootControl));
            },
            [](core::ProcessingContext& c) { return RemovalWorker(c, test::Ffmpeg()); },
            [](const std::string& root, const std::string& stem) {
                return root + "/已去除水印/" + stem + "_.mp4";
            }};
}

// `file` names a subtitle in the media set. It is resolved through `m` both for the path control
// and for the start check.
Operation Subtitles(const std::string& file) {
    return {"subtitle " + file,
            [file](core::ProcessingContext& c, const test::MediaSet& m) {
                c.controls.Set(kEncoderChoiceControl, "1");
                c.controls.Set(kSubtitlePathControl, m[file]);
                CheckSubtitleStart(c.controls.Text(kOutputRootControl), m[file]);
            },
            [](core::ProcessingContext& c) { return SubtitleWorker(c, test::Ffmpeg()); },
            [](const std::string& root, const std::string& stem) {
                return root + "/已加文字水印/" + stem + "_.mp4";
            }};
}

Operation Clip() {
    return {"clip",
            [](core::ProcessingContext& c, const test::MediaSet&) {
                // The clip runs from 0 to 0.3 seconds.
                c.controls.Set(kClipStartControl, "0");
                c.controls.Set(kClipEndControl, "0.3");
                PrepareClipStart(c.controls.Text(kOutputRootControl));
            },
            [](core::ProcessingContext& c) { return ClipWorker(c, test::Ffmpeg()); },
            [](const std::string& root, const std::string& stem) {
                return root + "/已剪辑视频/" + stem + "_.mp4";
            }};
}

Operation PictureInPicture() {
    return {"pip",
            [](core::ProcessingContext& c, const test::MediaSet& m) {
                c.controls.Set(kInsetPathControl, m["inset.mp4"]);
                const char* boxes[] = {kInsetPositionBoxes.xPercent, kInsetPositionBoxes.yPercent,
                                       kInsetPositionBoxes.xMargin, kInsetPositionBoxes.yMargin};
                // All four inset position boxes are set to 0.
                for (int i = 0; i < 4; ++i) c.controls.Set(boxes[i], "0");
                CheckPictureInPictureStart(c.controls.Text(kOutputRootControl), m["inset.mp4"]);
            },
            [](core::ProcessingContext& c) { return PictureInPictureWorker(c, test::Ffmpeg()); },
            [](const std::string& root, const std::string& stem) {
                return root + "/已画中画/" + stem + "_.mp4";
            }};
}

// What a row must end with. A width of 0 leaves the picture unchecked, a duration of 0 the length,
// -1 a stream count.
struct Expect {
    const char* file;
    // Rows are expected to finish with this status unless a case gives another.
    const char* status = "完成";
    int width = 0, height = 0;
    // An empty pixelFormat skips the format check, and a channel count of 0 skips the channel
    // check.
    const char* pixelFormat = "";
    int audio = -1, subtitles = -1;
    double seconds = 0;
    const char* reason = "";   // a piece of the row's note when it failed
    const char* warning = "";  // a piece of one of its warnings; "" for none at all
    int channels = 0;
};

struct Row {
    // The files become the batch's list in order, so list row i corresponds to files[i].
    Operation operation;
    std::vector<Expect> files;
};

std::string Stem(const std::string& file) {
    // The name is taken up to its last dot. A name with no dot makes rfind return npos, and substr
    // then keeps the whole name.
    return file.substr(0, file.rfind('.'));
}

}  // namespace

// Every operation (and every recipe whose vector differs in kind) over the kinds of files people
// have: the row's status, and in the result the streams kept, the length, the picture's shown
// size and orientation and its pixel format; the reason of each failure; the warnings of a
// success with a caveat.
TEST(RealMedia, EveryOperationOverTheMediaSet) {
    if (test::Ffmpeg().empty() || test::Ffprobe().empty()) GTEST_SKIP() << "ffmpeg is missing";
    const test::MediaSet m;
    // Every row depends on the set's files, so a failed build of the set stops the test here.
    ASSERT_TRUE(m.Made());
    // These are fragments of note and warning texts, matched with find rather than compared whole.
    const char* kLost = "旋转信息";
    const char* kDropped = "装不下的流已去掉";
    const char* kNoVideo = "没有视频流";
    const char* kShort = "源文件可能不完整";
    const char* kHdr = "HDR";
    // Each Expect is initialised by position, in field order: file, status, width, height,
    // pixelFormat, audio, subtitles, seconds, reason, warning, channels. For example,
    // {"truncated.mp4", "完成", 128, 96, "", 0, -1, 2, "", kShort} expects a 128x96 picture, no
    // audio stream, unchecked subtitles, about 2 seconds, and a warning containing kShort.
    const std::vector<Row> table = {
        {Convert(".mp4"),
         {{"rotated.mp4", "完成", 48, 64, "yuv420p", 1},
          {"tracks.mkv", "完成", 64, 48, "", 2, 1},
          {"cover.mp4", "完成", 64, 48, "", 1},
          {"audio.m4a", "完成", 0, 0, "", 1},
          {"vp9.webm", "完成", 64, 48, "", 1}}},
        {Convert(".mkv"),
         {{"rotated.mp4", "完成", 64, 48, "", 1, -1, 0, "", kLost},
          {"tracks.mkv", "完成", 64, 48, "", 2, 1},
          {"truncated.mp4", "完成", 128, 96, "", 0, -1, 0, "", kShort}}},
        {Convert(".flv"),
         {{"tracks.mkv", "完成", 64, 48, "", 1, 0, 0, "", kDropped},
          {"hevc.mp4", "失败", 0, 0, "", -1, -1, 0, "hevc not compatible with flv"}}},
        {Convert(".ts"),
         {{"vp9.webm", "失败", 0, 0, "", -1, -1, 0, "vp9 → TS"},
          {"mpeg4.mp4", "完成", 64, 48, "", 1},
          {"tracks.mkv", "完成", 64, 48, "", 2, 0, 0, "", kDropped},
          {"truncated.mp4", "数据无效", 0, 0, "", -1, -1, 0, "Invalid NAL unit size"}}},
        {Effects({1}),
         {{"plain.mp4", "完成", 64, 48, "yuv420p", 1, -1, 1},
          {"rotated.mp4", "完成", 48, 64, "yuv420p", 1, -1, 1},
          {"odd.mpg", "完成", 720, 406, "yuv420p", 1, -1, 0.4},
          {"yuv444.mkv", "完成", 64, 48, "yuv420p", 1},
          {"hdr.mkv", "完成", 64, 48, "yuv420p", 0, -1, 1, "", kHdr},
          {"tracks.mkv", "完成", 64, 48, "yuv420p", 2},
          {"cover.mp4", "完成", 64, 48, "yuv420p", 1},
          {"audio.m4a", "失败", 0, 0, "", -1, -1, 0, kNoVideo},
          {"truncated.mp4", "完成", 128, 96, "yuv420p", 0, -1, 2, "", kShort},
          {"vp9.webm", "完成", 64, 48, "yuv420p", 1}}},
        {Effects({11}),
         {{"surround.mkv", "完成", 64, 48, "yuv420p", 1, -1, 1, "", "", 6},
          {"tracks.mkv", "完成", 64, 48, "yuv420p", 2}}},
        {Effects({12}), {{"yuv444.mkv", "完成", 64, 48, "yuv420p", 0}}},
        {Effects({13}),
         {{"tracks.mkv", "完成", 64, 48, "", 2, 1},
          {"surround.mkv", "完成", 64, 48, "", 1, -1, 0, "", "", 6}}},
        {Effects({15}),
         {{"odd.mpg", "完成", 720, 1214, "yuv420p", 1},
          {"cover.mp4", "完成", 64, 144, "yuv420p", 1}}},
        {Effects({24}), {{"yuv444.mkv", "完成", 32, 24, "yuv420p", 1}}},
        {Effects({26}), {{"odd.mpg", "完成", 720, 406, "yuv420p", 1}}},
        {Effects({28}),
         {{"silent.mp4", "完成", 64, 48, "yuv420p", 0},
          {"tracks.mkv", "完成", 64, 48, "yuv420p", 2},
          {"odd.mpg", "完成", 720, 406, "yuv420p", 1}}},
        {Effects({1, 6, 15}), {{"odd.mpg", "完成", 406, 2160, "yuv420p", 1}}},
        {Watermark(0),
         {{"rotated.mp4", "完成", 48, 64, "yuv420p", 1},
          {"cover.mp4", "完成", 64, 48, "yuv420p", 1},
          {"odd.mpg", "完成", 720, 406, "yuv420p", 1},
          {"audio.m4a", "失败", 0, 0, "", -1, -1, 0, kNoVideo}}},
        {Watermark(4), {{"yuv444.mkv", "完成", 64, 48, "yuv420p", 1}}},
        {Delogo(),
         {{"odd.mpg", "完成", 720, 406, "yuv420p", 1},
          {"hdr.mkv", "完成", 64, 48, "yuv420p", 0, -1, 0, "", kHdr},
          {"audio.m4a", "失败", 0, 0, "", -1, -1, 0, kNoVideo}}},
        {Subtitles("s.ass"), {{"odd.mpg", "完成", 720, 406, "yuv420p", 1}}},
        {Subtitles("s.srt"),
         {{"plain.mp4", "完成", 64, 48, "yuv420p", 1},
          {"audio.m4a", "失败", 0, 0, "", -1, -1, 0, kNoVideo}}},
        {Clip(),
         {{"odd.mpg", "完成", 720, 406, "yuv420p", 1},
          {"tracks.mkv", "完成", 64, 48, "yuv420p", 2}}},
        {PictureInPicture(),
         {{"plain.mp4", "完成", 64, 48, "yuv420p", 1, -1, 1},
          {"odd.mpg", "完成", 720, 406, "yuv420p", 1, -1, 0.4}}},
    };
    // Every operation's batch at once, each on a context of its own, so that the many short runs
    // keep the machine's cores busy.
    struct Batch {
        // Members are built in declaration order, so `notices` exists before `context` takes
        // references to it.
        test::TempDir out;
        test::NoticeRecorder notices;
        core::ProcessingContext context{notices, notices};
    };
    // unique_ptr keeps each Batch at a fixed address as the vector grows, because the context
    // refers to its own notices while its batch runs.
    std::vector<std::unique_ptr<Batch>> batches;
    for (const Row& row : table) {
        auto& batch = *batches.emplace_back(std::make_unique<Batch>());
        core::ProcessingContext& context = batch.context;
        // The output root is set before `set` runs, because each setup reads kOutputRootControl.
        context.controls.Set(kOutputRootControl, batch.out.Path().string());
        std::vector<std::string> paths;
        for (const auto& e : row.files) paths.push_back(m[e.file]);
        // Paths are added in row order, so that list row i holds row.files[i].
        context.list.ReplaceAll(core::ListPaths(paths));
        row.operation.set(context, m);
        // Start does not wait for the batch to finish. The waiting happens in the next loop, which
        // lets all the batches run together.
        context.batch.Start(row.operation.worker(context), 1, static_cast<int>(row.files.size()));
    }
    for (std::size_t b = 0; b < table.size(); ++b) {
        const Row& row = table[b];
        // batches[b] was created for table[b], so each row is checked against the directory and
        // context it ran with.
        const test::TempDir& out = batches[b]->out;
        core::ProcessingContext& context = batches[b]->context;
        // The batch must be idle before its list rows are read.
        context.batch.WaitUntilIdle();
        for (std::size_t i = 0; i < row.files.size(); ++i) {
            const Expect& e = row.files[i];
            const int r = static_cast<int>(i);
            const std::string what = row.operation.name + " " + e.file;
            const auto listed = context.list.RowAt(r);
            EXPECT_EQ(listed.cells[core::kStatus], e.status) << what << ": " << listed.note;
            // Only a non-empty reason is checked, by testing its first character.
            if (*e.reason) {
                EXPECT_NE(listed.note.find(e.reason), std::string::npos)
                    << what << ": " << listed.note;
            }
            std::string warnings;
            // Warnings are joined with '|' so that one find searches all of them. An empty
            // expected warning requires that there are none at all.
            for (const auto& w : listed.warnings) warnings += w + "|";
            if (*e.warning) {
                EXPECT_NE(warnings.find(e.warning), std::string::npos) << what << ": " << warnings;
            } else {
                EXPECT_EQ(warnings, "") << what;
            }
            // Only finished rows have an output file to probe.
            if (std::string(e.status) != "完成") continue;
            const auto facts =
                test::ProbeStreams(row.operation.output(out.Path().string(), Stem(e.file)));
            EXPECT_TRUE(facts.ok) << what;
            // A non-zero width also requires exactly one video stream in the output.
            if (e.width) {
                EXPECT_EQ(facts.videoStreams, 1) << what;
                EXPECT_EQ(facts.width, e.width) << what;
                EXPECT_EQ(facts.height, e.height) << what;
            }
            if (*e.pixelFormat) {
                EXPECT_EQ(facts.pixelFormat, e.pixelFormat) << what;
            }
            if (e.audio >= 0) {
                EXPECT_EQ(facts.audioStreams, e.audio) << what;
            }
            if (e.subtitles >= 0) {
                EXPECT_EQ(facts.subtitleStreams, e.subtitles) << what;
            }
            if (e.channels) {
                EXPECT_EQ(facts.channels, e.channels) << what;
            }
            if (e.seconds > 0) {
                // Durations are allowed a tolerance of 0.25 seconds.
                EXPECT_NEAR(facts.seconds, e.seconds, 0.25) << what;
            }
        }
    }
}

}  // namespace vantaro::operations
