/*
 * Checks that the operation builders turn their settings into exact ffmpeg-style argument vectors,
 * one string per argument, so a typed value never splits into several arguments or turns into an
 * option. The first tests compare builder output made without probe data against fixed vectors.
 * The later tests pass a MediaInfo and compare the result with the same call made without one.
 * EveryVector collects every builder's output for one media description, and Added reports which
 * arguments a probed call adds or changes. PlainMedia describes a file for which probing changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/control_values.h"
#include "operations/clip.h"
#include "operations/conversion.h"
#include "operations/effect_recipes.h"
#include "operations/media_fit.h"
#include "operations/operation_support.h"
#include "operations/picture_in_picture.h"
#include "operations/picture_watermark.h"
#include "operations/subtitle_burn_in.h"
#include "operations/watermark_removal.h"

namespace vantaro::operations {

using Args = std::vector<std::string>;

// Each case pairs a builder call with the vector it must return, and the case name is streamed on
// failure. Paths stay single strings, so the space in "/run dir" remains inside one argument.
TEST(Builders, EachOperationGivesItsArgumentVector) {
    struct Case {
        const char* name;
        Args actual;
        Args expected;
    };
    // Turns on every subtitle option with its default text, so SubtitleOptionArguments yields the
    // -s, -b:v and -r pairs expected in the three-option subtitle case.
    core::ControlValues allOptions;
    for (const auto& option : kSubtitleOptions) {
        allOptions.SetChecked(option.checkBox, true);
        allOptions.Set(option.editBox, option.defaultText);
    }
    // Position 0 takes the typed x:y as it is, while position 4 ignores "1:1", writes a
    // bottom-right corner expression and adds libx264. A relative picture path gains "./". The
    // RectangleText bool keeps or drops the fifth value, and the removal builder's bool picks
    // show=1 or show=0. A typed comma becomes \, and colons and equals signs get two backslashes,
    // so "1,hflip" stays inside the delogo value. Empty fields stay empty.
    const Case cases[] = {
        {"custom watermark",
         BuildWatermarkCommand("ff", "/v/clip.mp4", "/v/logo.png", 0, "1439:27", "/out", "clip"),
         {"ff", "-y", "-i", "/v/clip.mp4", "-i", "/v/logo.png", "-filter_complex",
          "overlay=1439:27", "/out/已添加图片/clip_logo.mp4"}},
        {"corner watermark",
         BuildWatermarkCommand("ff", "/v/a.mp4", "logo.png", 4, "1:1", "/out", "a"),
         {"ff", "-y", "-i", "/v/a.mp4", "-i", "./logo.png", "-filter_complex",
          "overlay=main_w-overlay_w-0:main_h-overlay_h-0", "-codec:v", "libx264",
          "/out/已添加图片/a_logo.mp4"}},
        {"picture-in-picture",
         BuildPictureInPictureCommand("ff", "/v/demo.mp4", "/v/in.mp4", "959:16", "/out", "demo"),
         {"ff", "-y", "-i", "/v/demo.mp4", "-i", "/v/in.mp4", "-filter_complex",
          "[1:v]scale=200:-1[img1];[0:v][img1]overlay=959:16", "/out/已画中画/demo_.mp4"}},
        {"delogo show 0",
         BuildRemovalCommand("ff", "/v/intro.mp4", RectangleText({"75", "3", "1", "5", "25"}, true),
                             false, "h264_nvenc", "/out", "intro"),
         {"ff", "-y", "-i", "/v/intro.mp4", "-vf", "delogo=75:3:1:5:25:show=0", "-c:v",
          "h264_nvenc", "/out/已去除水印/intro_.mp4"}},
        {"delogo show 1 without band",
         BuildRemovalCommand("ff", "/v/i.mp4",
                             RectangleText({"10", "20", "100", "40", "25"}, false), true, "libx264",
                             "/out", "i"),
         {"ff", "-y", "-i", "/v/i.mp4", "-vf", "delogo=10:20:100:40:show=1", "-c:v", "libx264",
          "/out/已去除水印/i_.mp4"}},
        {"delogo typed filter text stays one value",
         BuildRemovalCommand("ff", "/v/i.mp4",
                             RectangleText({"1,hflip", "2:show=1", "", "4", ""}, true), false,
                             "libx264", "/out", "i"),
         {"ff", "-y", "-i", "/v/i.mp4", "-vf", "delogo=1\\,hflip:2\\\\:show\\\\=1::4::show=0",
          "-c:v", "libx264", "/out/已去除水印/i_.mp4"}},
        {"subtitle, three options",
         BuildSubtitleCommand("ff", "/v/show.mkv", 0, "h264_nvenc",
                              SubtitleOptionArguments(allOptions), "zm.ass", "/out", "show"),
         {"ff", "-threads", "2", "-y", "-i", "/v/show.mkv", "-c:v", "h264_nvenc", "-s", "1280*720",
          "-b:v", "512k", "-r", "12", "-vf", "ass=zm.ass", "/out/已加文字水印/show_.mp4"}},
        {"subtitle, software",
         BuildSubtitleCommand("ff", "/v/a.mp4", 1, "h264_nvenc", {}, "/run dir/zm.ass", "/out",
                              "a"),
         {"ff", "-threads", "2", "-y", "-i", "/v/a.mp4", "-c:v", "libx264", "-absf",
          "aac_adtstoasc", "-vf", "ass=/run dir/zm.ass", "/out/已加文字水印/a_.mp4"}},
        {"clip, empty start stays an argument",
         BuildClipCommand("ff", "/v/talk.flv", "", "00:00:20", "/out", "talk"),
         {"ff", "-y", "-i", "/v/talk.flv", "-ss", "", "-to", "00:00:20",
          "/out/已剪辑视频/talk_.mp4"}},
        {"clip, a value that looks like an option is a value",
         BuildClipCommand("ff", "-v.mp4", "-vf", "1", "/out", "-v"),
         {"ff", "-y", "-i", "./-v.mp4", "-ss", "-vf", "-to", "1", "/out/已剪辑视频/-v_.mp4"}},
    };
    // Subtitle mode 0 keeps the given encoder, and mode 1 uses libx264 with -absf aac_adtstoasc. A
    // clip input starting with '-' gets "./" so it reads as a path, while a value after -ss is
    // passed as written, even when it is empty.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Every recipe vector is the prefix ff -y -i input, then the recipe's middle arguments, then the
// output path. A default EffectSettings gives recipe 27 its default colour and alpha. Recipe 14
// keeps its embedded \r\r\n inside the filter text.
TEST(Builders, RecipesAreWrittenAsTheirArgumentVectors) {
    EffectSettings settings;
    struct Case {
        int number;
        Args middle;
    };
    const Case cases[] = {
        {1, {"-vf", "hflip"}},
        {5, {"-vf", "select='if(gt(scene,0.01),st(1,t),lte(t-ld(1),1))',setpts=N/FRAME_RATE/TB"}},
        {11, {"-vf", "reverse", "-af", "areverse", "-preset", "superfast"}},
        {14,
         {"-vf",
          "split[a][b];[a]scale=1080:1920,boxblur=10:5[1];[b]\r\r\nscale=1080:ih*1080/iw[2];"
          "[1][2]overlay=0:(H-h)/2",
          "-c:v", "libx264", "-crf", "18", "-preset", "veryfast", "-aspect", "9:16"}},
        {15,
         {"-i", "/v/a.mp4", "-i", "/v/a.mp4", "-i", "/v/a.mp4", "-filter_complex",
          "[0:v]pad=iw:ih*3[a];[a][1:v]overlay=w[b];[b][2:v]overlay=0:h[c];"
          "[c][3:v]overlay=0:main_h-overlay_h-0"}},
        {21, {"-vf", "hue=H=2*PI*t:s=sin(2*PI*t)+1"}},
        {25, {"-vf", "format=gray,geq=lum_expr='(p(X,Y)+(256-p(X-4,Y-4)))/2'"}},
        {26, {"-ss", "1", "-t", "23", "-c:v", "libx264", "-c:a", "aac", "-strict", "experimental"}},
        {27, {"-filter_complex", "drawgrid=w=iw/4:h=ih/6:t=2:c=#FF0000@0.5", "-vcodec", "libx264"}},
        {28,
         {"-i", "/v/a.mp4", "-vcodec", "libx264", "-filter_complex",
          "[0:v][1:v]overlay=x='if(gte(t,0), -w+(mod(n*4, W+w))+5, NAN)':y=0[out]", "-map", "[out]",
          "-map", "0:a"}},
        {29, {"-vf", "hue=s=1:b=1:h=1", "-b", "3000K"}},
    };
    for (const Case& c : cases) {
        // Recipes 15 and 28 repeat the input as extra -i arguments within their middle part, after
        // this first input.
        Args expected = {"ff", "-y", "-i", "/v/a.mp4"};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.push_back("/o/a_ok.mp4");
        EXPECT_EQ(BuildEffectCommand("ff", c.number, settings, "/v/a.mp4", "/o/a_ok.mp4"), expected)
            << "recipe " << c.number;
    }
    // Recipe 27's colour and alpha come from the picker and the alpha box.
    settings.gridColour = std::to_string(0x050A0F);
    settings.gridAlpha = "5";
    // Index 5 is the filter that follows ff, -y, -i, the input and -filter_complex. The colour is
    // the decimal text of 0x050A0F and comes out as #0F0A05, low byte first. The alpha text 5
    // becomes 0.05.
    EXPECT_EQ(BuildEffectCommand("ff", 27, settings, "/i", "/o")[5],
              "drawgrid=w=iw/4:h=ih/6:t=2:c=#0F0A05@0.05");
}

// The whole number is divided by 100 and printed without trailing zeros, so 50 gives 0.5 and 100
// gives 1. Text that is not a number gives 0.
TEST(Builders, GridAlphaIsTheWholeNumberOverAHundred) {
    for (auto [text, alpha] : {std::pair{"50", "0.5"}, {"5", "0.05"}, {"100", "1"}, {"abc", "0"}}) {
        EXPECT_EQ(GridAlphaText(text), alpha) << text;
    }
}

// Recipes are stored in number order, so index 3 holds recipe 4 and index 27 holds recipe 28.
// Position choice 0 enables the custom x:y boxes, and choice 2 does not.
TEST(Builders, EveryRecipeHasItsCheckBoxAndCaption) {
    const auto& recipes = EffectRecipes();
    for (int i = 0; i < kEffectRecipeCount; ++i) EXPECT_EQ(recipes[i].number, i + 1);
    EXPECT_STREQ(recipes[3].caption, "视频上下镜像处理");
    EXPECT_STREQ(recipes[27].checkBox, "选择框_视频自身滚动");
    EXPECT_TRUE(CustomPositionBoxesEnabled(0));
    EXPECT_FALSE(CustomPositionBoxesEnabled(2));
}

namespace {

// A probed file of the kind the vectors were written for: 8-bit 4:2:0, even sides, one sound
// track, no rotation.
MediaInfo PlainMedia() {
    // With read set, these fields count as probe data. Even sides, yuv420p, one aac track and two
    // seconds trigger none of the additions tested below.
    MediaInfo media;
    media.read = true;
    media.seconds = 2;
    VideoStream video;
    video.index = 0;
    video.codec = "h264";
    video.pixelFormat = "yuv420p";
    video.width = 160;
    video.height = 120;
    media.video.push_back(video);
    // One stereo aac stream at index 1, after the video at index 0.
    media.audio.push_back({1, "aac", "stereo", 2});
    return media;
}

// Every builder for `media`, with the settings of the cases above.
std::vector<std::pair<std::string, Args>> EveryVector(const MediaInfo& media) {
    std::vector<std::pair<std::string, Args>> vectors;
    EffectSettings settings;
    // The fixed order lets the written and probed lists line up index by index: all recipes, then
    // the four container extensions, then one call for each other builder.
    for (int n = 1; n <= kEffectRecipeCount; ++n) {
        vectors.emplace_back(
            "recipe " + std::to_string(n),
            BuildEffectCommand("ff", n, settings, "/v/a.mp4", "/o/a_ok.mp4", media));
    }
    for (const char* ext : {".mp4", ".flv", ".mkv", ".ts"}) {
        vectors.emplace_back(ext,
                             BuildConversionCommand("ff", "/v/a.mp4", "/out", "a", ext, media));
    }
    vectors.emplace_back("watermark", BuildWatermarkCommand("ff", "/v/a.mp4", "/v/l.png", 0, "1:2",
                                                            "/out", "a", media));
    vectors.emplace_back("corner watermark", BuildWatermarkCommand("ff", "/v/a.mp4", "/v/l.png", 2,
                                                                   "1:2", "/out", "a", media));
    // An inset of 1.5 seconds is shorter than PlainMedia's two seconds, so no shortest=1 is
    // expected here.
    vectors.emplace_back("pip", BuildPictureInPictureCommand("ff", "/v/a.mp4", "/v/i.mp4", "9:9",
                                                             "/out", "a", media, 1.5));
    vectors.emplace_back("delogo", BuildRemovalCommand("ff", "/v/a.mp4", "1:2:3:4", false,
                                                       "libx264", "/out", "a", media));
    vectors.emplace_back("subtitle", BuildSubtitleCommand("ff", "/v/a.mp4", 1, "libx264", {},
                                                          "/w/zm.ass", "/out", "a", media));
    vectors.emplace_back("clip", BuildClipCommand("ff", "/v/a.mp4", "1", "2", "/out", "a", media));
    return vectors;
}

// The arguments of `actual` beyond those of `written` (a value changed in place counts as added),
// in their order, as one line.
std::string Added(Args written, const Args& actual) {
    // Works as a multiset difference. Each argument of actual that is found in written removes one
    // matching copy, so a repeated argument counts only for its extra occurrences. For written
    // {-vf, hflip} and actual {-vf, hflip,pad=…}, the result is the whole changed filter text.
    std::string added;
    for (const auto& argument : actual) {
        auto at = std::find(written.begin(), written.end(), argument);
        if (at != written.end()) {
            written.erase(at);
            continue;
        }
        added += (added.empty() ? "" : " ") + argument;
    }
    return added;
}

}  // namespace

// Only a TS output of a codec TS does not carry as video costs a look at the result.
TEST(Builders, OnlyATsOutputOfACodecTsMayDropIsLookedAtAfterTheConversion) {
    // Copies PlainMedia with only the video codec replaced, so codec and extension are the only
    // things that vary.
    auto with = [](const char* codec) {
        MediaInfo media = PlainMedia();
        media.video[0].codec = codec;
        return media;
    };
    // A file with no video stream at all, which needs no check even for .ts.
    MediaInfo sound = PlainMedia();
    sound.video.clear();
    // Only vp9, mpeg4 and mjpeg into .ts are checked. h264, hevc and mpeg2video into .ts, and any
    // codec into .mp4, .mkv or .flv, are not.
    const struct {
        MediaInfo media;
        const char* extension;
        bool looked;
    } cases[] = {
        {with("vp9"), ".ts", true},    {with("mpeg4"), ".ts", true},
        {with("mjpeg"), ".ts", true},  {with("h264"), ".ts", false},
        {with("hevc"), ".ts", false},  {with("mpeg2video"), ".ts", false},
        {with("vp9"), ".mp4", false},  {with("ffv1"), ".mkv", false},
        {with("ffv1"), ".flv", false}, {sound, ".ts", false},
    };
    for (const auto& c : cases) {
        // Failure output names the codec, or "sound" for the file without video, followed by the
        // extension.
        EXPECT_EQ(NeedsCarriageCheck(c.media, c.extension), c.looked)
            << (c.media.video.empty() ? "sound" : c.media.video[0].codec) << c.extension;
    }
}

// A default MediaInfo stands in the place of probe data. The plain probed file must leave every
// builder's vector unchanged, so probing adds arguments only when the media calls for them.
TEST(Builders, MediaOfTheWrittenKindKeepsEveryVectorByteForByte) {
    const auto written = EveryVector(MediaInfo{});
    const auto probed = EveryVector(PlainMedia());
    // Asserted first, so the indexed loop below never reads past either list.
    ASSERT_EQ(written.size(), probed.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(probed[i].second, written[i].second) << written[i].first;
    }
}

// Each MediaInfo below changes PlainMedia in one way. Each case names what that change adds to a
// call made without probe data.
TEST(Builders, ProbedMediaAddsOnlyWhatItNeeds) {
    const std::string even = "pad=ceil(iw/2)*2:ceil(ih/2)*2";
    MediaInfo odd = PlainMedia();
    // Both sides are odd, and the pad expression rounds them up: ceil(853/2)*2 is 854 and
    // ceil(481/2)*2 is 482.
    odd.video[0].width = 853;
    odd.video[0].height = 481;
    MediaInfo deep = PlainMedia();
    // 10-bit 4:4:4 input gets format=yuv420p appended to the graph's output label.
    deep.video[0].pixelFormat = "yuv444p10le";
    MediaInfo tracks = PlainMedia();
    tracks.audio.push_back({2, "aac", "mono", 1});
    tracks.subtitles.push_back({3, "subrip", true});
    // Adds a second audio track and two subtitle streams. When recipe 13 copies subtitles, stream
    // 4 is excluded with -map -0:4 and the rest are written as mov_text.
    tracks.subtitles.push_back({4, "hdmv_pgs_subtitle", false});
    MediaInfo cover = PlainMedia();
    VideoStream picture;
    picture.index = 2;
    picture.codec = "png";
    picture.width = picture.height = 320;
    // The attached picture is a second video stream. Filter graphs must therefore name the first
    // video stream as v:0, and conversions to TS map only streams 0:0 and 0:1.
    picture.attachedPicture = true;
    cover.video.push_back(picture);
    MediaInfo silent = PlainMedia();
    silent.audio.clear();
    MediaInfo surround = PlainMedia();
    // Reversing 5.1(side) audio appends an aformat that restores that layout.
    surround.audio[0] = {1, "ac3", "5.1(side)", 6};
    MediaInfo mpeg4 = PlainMedia();
    // MPEG-4 Part 2 video converted to TS gains -bsf:v dump_extra.
    mpeg4.video[0].codec = "mpeg4";

    struct Case {
        const char* name;
        Args written;
        Args actual;
        std::string added;
    };
    EffectSettings s;
    const std::string in = "/v/a.mp4", out = "/o/a_ok.mp4";
    auto recipe = [&](int n, const MediaInfo& m) {
        return BuildEffectCommand("ff", n, s, in, out, m);
    };
    auto convert = [&](const char* ext, const MediaInfo& m) {
        return BuildConversionCommand("ff", in, "/out", "a", ext, m);
    };
    // With an existing -vf, the pad is appended to its text, and a recipe without a filter gets a
    // new -vf. Recipe 28 keeps its own maps, and without sound its 0:a becomes 0:a?. A
    // three-second inset over the two-second video adds shortest=1.
    const Case cases[] = {
        {"odd -vf", recipe(1, {}), recipe(1, odd), "hflip," + even},
        {"odd, no filter", recipe(26, {}), recipe(26, odd), "-vf " + even},
        {"10-bit 4:4:4, graph output label", recipe(12, {}), recipe(12, deep),
         "[0:v]reverse,format=yuv420p[v]"},
        {"two tracks, -vf", recipe(1, {}), recipe(1, tracks), "-map 0:0 -map 0:a"},
        {"two tracks, graph", recipe(27, {}), recipe(27, tracks), "-map 0:a"},
        {"two tracks, own maps", recipe(28, {}), recipe(28, tracks), ""},
        {"no sound, recipe 28", recipe(28, {}), recipe(28, silent), "0:a?"},
        {"5.1 reversed", recipe(11, {}), recipe(11, surround),
         "areverse,aformat=channel_layouts=5.1(side)"},
        {"subtitles copied with the video", recipe(13, {}), recipe(13, tracks),
         "-map -0:4 -c:s mov_text"},
        {"cover, four inputs", recipe(15, {}), recipe(15, cover),
         "[0:v:0]pad=iw:ih*3[a];[a][1:v:0]overlay=w[b];[b][2:v:0]overlay=0:h[c];"
         "[c][3:v:0]overlay=0:main_h-overlay_h-0"},
        {"cover, watermark", BuildWatermarkCommand("ff", in, "/l.png", 0, "1:2", "/out", "a", {}),
         BuildWatermarkCommand("ff", in, "/l.png", 0, "1:2", "/out", "a", cover),
         "[0:v:0][1:v]overlay=1:2"},
        {"inset longer than the video",
         BuildPictureInPictureCommand("ff", in, "/i.mp4", "9:9", "/out", "a", {}, 3),
         BuildPictureInPictureCommand("ff", in, "/i.mp4", "9:9", "/out", "a", PlainMedia(), 3),
         "[1:v]scale=200:-1[img1];[0:v][img1]overlay=9:9:shortest=1"},
        {"convert, tracks to MP4", convert(".mp4", {}), convert(".mp4", tracks),
         "-map 0:0 -map 0:1 -map 0:2 -map 0:3 -c:s mov_text"},
        {"convert, tracks to FLV", convert(".flv", {}), convert(".flv", tracks),
         "-map 0:0 -map 0:1"},
        {"convert, cover to TS", convert(".ts", {}), convert(".ts", cover), "-map 0:0 -map 0:1"},
        {"convert, MPEG-4 Part 2 to TS", convert(".ts", {}), convert(".ts", mpeg4),
         "-bsf:v dump_extra"},
    };
    for (const Case& c : cases) EXPECT_EQ(Added(c.written, c.actual), c.added) << c.name;
    // A halved side of a picture that is not 4:2:0 may turn odd.
    const std::string shake = recipe(24, deep)[5];
    // 8 is the length of "sin(n/7)", so everything after the shake expression must be the even pad
    // followed by the format change.
    EXPECT_EQ(shake.substr(shake.rfind("sin(n/7)") + 8), "," + even + ",format=yuv420p");
    // Without probe data, index 11 is the filter that follows ff, -threads 2, -y, -i, the input,
    // -c:v libx264 and -absf aac_adtstoasc. A .srt file uses the subtitles filter where .ass uses
    // ass.
    EXPECT_EQ(BuildSubtitleCommand("ff", in, 1, "libx264", {}, "/w/zm.srt", "/out", "a", {})[11],
              "subtitles=/w/zm.srt");
}

}  // namespace vantaro::operations
