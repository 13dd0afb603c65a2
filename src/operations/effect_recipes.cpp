#include "operations/effect_recipes.h"

#include "core/control_values.h"
#include "core/paths.h"
#include "core/text_rules.h"
#include "operations/effect_files.h"
#include "operations/media_fit.h"
#include "operations/operation_support.h"

namespace vantaro::operations {

namespace {

using Args = std::vector<std::string>;

// A typed value inside a single-quoted part of a filter graph: escaped for the filter's option
// syntax, and a quote closes the graph quoting, is given escaped and reopens it.
std::string QuotedFilterValue(const std::string& text) {
    std::string optionLevel;
    for (char c : text) {
        if (c == '\\' || c == '\'' || c == ':' || c == '=') optionLevel += '\\';
        optionLevel += c;
    }
    std::string quoted;
    for (char c : optionLevel) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted;
}

// The arguments between the first input and the output; the input path is needed by the
// recipes that read it again.
Args RecipeArguments(int number, const EffectSettings& s, const std::string& in) {
    switch (number) {
        case 1:
            return {"-vf", "hflip"};
        case 2:
            return {"-vf", "vflip"};
        case 3:
            return {"-vf",
                    "split [main][tmp]; [tmp] crop=iw/2:ih:0:0, hflip [flip]; "
                    "[main][flip]overlay=W/2:0"};
        case 4:
            return {"-vf",
                    "split[mian][tmp];[tmp]crop=iw:ih/2:0:0,vflip[flip];[mian][flip]overlay=0:H/2"};
        case 5:
            return {"-vf",
                    "select='if(gt(scene,0.01),st(1,t),lte(t-ld(1),1))',setpts=N/FRAME_RATE/TB"};
        case 6:
            return {"-vf", "transpose=1"};
        case 7:
            return {"-vf", "transpose=2"};
        case 8:
            return {"-vf", "transpose=3"};
        case 9:
            return {"-vf", "transpose=4"};
        case 10:
            return {"-vf", "reverse"};
        case 11:
            return {"-vf", "reverse", "-af", "areverse", "-preset", "superfast"};
        case 12:
            return {"-filter_complex", "[0:v]reverse[v]", "-map", "[v]", "-preset", "superfast"};
        case 13:
            return {"-map", "0", "-c:v", "copy", "-af", "areverse"};
        case 14:
            return {"-vf",
                    "split[a][b];[a]scale=1080:1920,boxblur=10:5[1];[b]\r\r\n"
                    "scale=1080:ih*1080/iw[2];[1][2]overlay=0:(H-h)/2",
                    "-c:v",
                    "libx264",
                    "-crf",
                    "18",
                    "-preset",
                    "veryfast",
                    "-aspect",
                    "9:16"};
        case 15:
            return {"-i",
                    in,
                    "-i",
                    in,
                    "-i",
                    in,
                    "-filter_complex",
                    "[0:v]pad=iw:ih*3[a];[a][1:v]overlay=w[b];[b][2:v]overlay=0:h[c];"
                    "[c][3:v]overlay=0:main_h-overlay_h-0"};
        case 16:
            return {"-vf", "fade=in:st=0:d=1"};
        case 17:
            return {"-vf", "unsharp=7:7:-2:7:7:-2"};
        case 18:
            return {"-vf", "unsharp=luma_msize_x=7:luma_msize_y=7:luma_amount=2.5"};
        case 19:
            return {"-vf", "vignette=PI/4"};
        case 20:
            return {"-vf", "vignette='PI/4+random(1)*PI/50':eval=frame"};
        case 21:
            return {"-vf", "hue=H=2*PI*t:s=sin(2*PI*t)+1"};
        case 22:
            return {"-vf", "lutyuv=u=128:v=128"};
        case 23:
            return {"-vf", "noise=alls=20:allf=t+u"};
        case 24:
            return {"-vf",
                    "crop=in_w/2:in_h/2:(in_w-out_w)/2+((in_w-out_w)/2)*sin(n/10):"
                    "(in_h-out_h)/2+((in_h-out_h)/2)*sin(n/7)"};
        case 25:
            return {"-vf", "format=gray,geq=lum_expr='(p(X,Y)+(256-p(X-4,Y-4)))/2'"};
        case 26:
            return {"-ss",     s.cutSeconds, "-t",  "23",      "-c:v",
                    "libx264", "-c:a",       "aac", "-strict", "experimental"};
        case 27: {
            auto colour = static_cast<std::uint32_t>(core::TextToInt(s.gridColour));
            return {"-filter_complex",
                    "drawgrid=w=iw/" + FilterValue(s.gridX) + ":h=ih/" + FilterValue(s.gridY) +
                        ":t=" + FilterValue(s.lineWidth) + ":c=" + ColorToHexText(colour) + "@" +
                        GridAlphaText(s.gridAlpha),
                    "-vcodec", "libx264"};
        }
        case 28:
            return {"-i",
                    in,
                    "-vcodec",
                    "libx264",
                    "-filter_complex",
                    "[0:v][1:v]overlay=x='if(gte(t,0), -w+(mod(n*" +
                        QuotedFilterValue(s.scrollSpeed) + ", W+w))+5, NAN)':y=0[out]",
                    "-map",
                    "[out]",
                    "-map",
                    "0:a"};
        case 29:
            return {"-vf",
                    "hue=s=" + FilterValue(s.saturation) + ":b=" + FilterValue(s.brightness) +
                        ":h=" + FilterValue(s.hue),
                    "-b", s.bitRate + "K"};
    }
    return {};
}

// The recipe's own adaptations to what it reads, then those of every encoding step.
void FitRecipe(int number, Args& args, const MediaInfo& media) {
    if (!media.read) return;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-af" && args[i + 1] == "areverse") args[i + 1] += KeptLayout(media);
        // Sound is mapped only when there is some.
        if (args[i] == "-map" && args[i + 1] == "0:a" && media.audio.empty()) args[i + 1] = "0:a?";
    }
    if (number == 13) {
        // Everything is mapped: subtitles need a codec MP4 takes, and what it cannot take is
        // left out.
        bool text = false;
        for (const auto& s : media.subtitles) {
            if (s.text) {
                text = true;
            } else {
                args.insert(args.end(), {"-map", "-0:" + std::to_string(s.index)});
            }
        }
        for (const auto& o : media.others) {
            args.insert(args.end(), {"-map", "-0:" + std::to_string(o.index)});
        }
        if (text) args.insert(args.end(), {"-c:s", "mov_text"});
    }
    const int sameFileInputs = number == 15 ? 4 : number == 28 ? 2 : 1;
    FitEncodingArguments(args, media, number == 13, number == 24, sameFileInputs);
}

}  // namespace

const std::array<EffectRecipe, kEffectRecipeCount>& EffectRecipes() {
    static const std::array<EffectRecipe, kEffectRecipeCount> recipes = {{
        {1, "选择框_左右翻转", "视频左右翻转画面"},
        {2, "选择框_上下翻转", "视频上下翻转画面"},
        {3, "选择框_左右镜像", "视频左右镜像处理"},
        {4, "选择框_上下镜像", "视频上下镜像处理"},
        {5, "选择框_重复帧", "删除视频当中重复帧"},
        {6, "选择框_顺时针90度旋转", "视频顺时针90度旋转"},
        {7, "选择框_逆时针90度旋转", "视频逆时针90度旋转"},
        {8, "选择框_顺时针90度旋转并垂直翻转", "顺时针90度旋转并垂直翻转"},
        {9, "选择框_逆时针90度旋转并垂直翻转", "逆时针90度旋转并垂直翻转"},
        {10, "选择框_视频倒放声音不变", "视频倒放声音不变"},
        {11, "选择框_视频和声音同时倒放", "视频和声音同时倒放"},
        {12, "选择框_视频倒放声音去除", "视频倒放去除声音"},
        {13, "选择框_视频不变倒放声音", "视频不变倒放声音"},
        {14, "选择框_横屏转竖屏上下背景模糊", "横屏转竖屏上下背景模糊"},
        {15, "选择框_横屏变竖屏三分视频", "横屏变竖屏三分视频"},
        {16, "选择框_淡入效果", "淡入效果"},
        {17, "选择框_反锐化", "反锐化"},
        {18, "选择框_锐化特效", "锐化特效"},
        {19, "选择框_渐晕特效", "渐晕特效"},
        {20, "选择框_闪烁渐晕", "闪烁渐晕"},
        {21, "选择框_色彩变幻", "色彩变幻"},
        {22, "选择框_黑白特效", "黑白特效"},
        {23, "选择框_均匀噪音", "均匀噪音"},
        {24, "选择框_视频颤抖", "视频颤抖"},
        {25, "选择框_浮雕效果", "浮雕效果"},
        {26, "选择框_前后剪切", "前后剪切"},
        {27, "选择框_网格线", "添加网格线"},
        {28, "选择框_视频自身滚动", "视频自身滚动    滚动速度："},
        {29, "选择框_视频调色", "视频调色"},
    }};
    return recipes;
}

EffectSettings ReadEffectSettings(const core::ControlValues& controls) {
    return {controls.Text(kCutSeconds.control),  controls.Text(kGridX.control),
            controls.Text(kGridY.control),       controls.Text(kLineWidth.control),
            controls.Text(kGridAlpha.control),   controls.Text(kGridColour.control),
            controls.Text(kScrollSpeed.control), controls.Text(kSaturation.control),
            controls.Text(kBrightness.control),  controls.Text(kHue.control),
            controls.Text(kBitRate.control)};
}

std::string GridAlphaText(const std::string& percent) {
    return core::NumberText(static_cast<double>(core::TextToInt(percent)) / 100.0);
}

std::vector<std::string> BuildEffectCommand(const std::string& tool, int number,
                                            const EffectSettings& settings, const std::string& in,
                                            const std::string& out, const MediaInfo& media) {
    const std::string input = core::ToolPathArgument(in);
    std::vector<std::string> argv = {tool, "-y", "-i", input};
    Args args = RecipeArguments(number, settings, input);
    FitRecipe(number, args, media);
    for (auto& argument : args) argv.push_back(argument);
    argv.push_back(core::ToolPathArgument(out));
    return argv;
}

}  // namespace vantaro::operations
