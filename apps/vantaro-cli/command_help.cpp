#include "command_help.h"

#include <string_view>

#include "operations/effect_recipes.h"
#include "shown_text.h"

#ifndef VANTARO_VERSION
#define VANTARO_VERSION "unknown"
#endif

namespace vantaro::cli {

namespace {

struct HelpText {
    std::string_view command;
    const char* text;
};

// The texts are the program's own (Chinese) and shown through the catalogue, so that every
// help follows the interface language like the rest of the program's messages.
constexpr const char* kProcessingPaths =
    "PATH 是一个视频文件（只处理它）或一个文件夹（按类型和名称列出其中的视频）；\n"
    "可以给出多个 PATH，各行按给出的顺序排列。\n";

constexpr const char* kProcessingOptions =
    "  --out ROOT           输出根目录（默认为当前文件夹），不存在时创建\n"
    "  --jobs N             同时处理 N 行（默认：编码为处理器核心数，convert 为两倍；\n"
    "                       0 = 处理器核心数；1 = 一次一行）\n"
    "  --split auto|N       长视频分段并行：把一行的编码切成 N 段同时进行再拼接\n"
    "                       （auto：60 秒以上且同时处理的行数少于核心数时；convert 不用）\n"
    "  --stall-timeout S    工具超过 S 秒没有输出即视为卡住并结束（默认 300；0 = 不限）\n"
    "  --json               把各行的结果输出为一个 JSON 对象\n"
    "  --slurm              不在本机运行，提交为 Slurm 作业数组（每行一个任务）\n"
    "  --job-dir DIR        Slurm 作业文件夹（默认为 ROOT/vantaro-jobs/日期-时间-进程号；\n"
    "                       已有的文件夹必须是空的）\n"
    "  --partition P        提交到 Slurm 分区 P\n"
    "  --max-parallel K     同时最多运行 K 个任务\n"
    "  --cpus-per-task N    每行的 CPU 数（默认：convert 为 1，编码最多为 4）\n"
    "  --tool PATH          节点上运行的 ffmpeg（默认在每个节点上查找）\n"
    "  --sbatch-arg ARG     交给 sbatch 的参数（--time=…、--mem=…，可重复）\n";

constexpr const char* kExitCodes =
    "  0    全部完成\n"
    "  1    有的行没有完成（失败或被停止）\n"
    "  2    用法错误或拒绝开始（选项、路径、找不到工具）\n"
    "  129  被 SIGHUP 停止：工具都已结束，各行照常输出\n"
    "  130  被 Ctrl+C（SIGINT）停止：工具都已结束，各行照常输出\n"
    "  143  被 SIGTERM 停止：工具都已结束，各行照常输出\n";

constexpr HelpText kHelpTexts[] = {
    {"convert", "把每个视频的流不经重新编码放进所选的容器，输出到 ROOT/已转码。\n"},
    {"download", "把任务列表 TASKLIST（每行 名称----地址）的每个任务下载为 MP4 文件。\n"},
    {"effects",
     "按效果编号的顺序对每个视频应用所选的效果，输出为 ROOT/短视频/STEM_ok.mp4。\n"
     "效果设置：--cut S（26），--grid-x N --grid-y N --line-width N --alpha N\n"
     "--colour #RRGGBB（27），--scroll-speed N（28），--saturation S --brightness B --hue H\n"
     "--bitrate K（29）。\n"},
    {"watermark", "在每个视频上叠加一张图片，输出到 ROOT/已添加图片。\n"},
    {"delogo", "去除每个视频中一个矩形区域的水印，输出到 ROOT/已去除水印。\n"},
    {"subtitle", "把一个 ASS 字幕烧录进每个视频，输出到 ROOT/已加文字水印。\n"},
    {"clip", "把每个视频剪成 --from 到 --to 之间的一段，输出到 ROOT/已剪辑视频。\n"},
    {"pip", "在每个视频上叠加另一个视频的小画面，输出到 ROOT/已画中画。\n"},
    {"probe", "以 width= 和 height= 两行输出一个视频的画面尺寸。\n"},
    {"record", "录制屏幕（和声音）指定的秒数。\n"},
    {"snapshot", "把 VIDEO 在指定时间的一帧保存为 JPEG 图片。\n"},
    {"slurm-status",
     "输出 --slurm 提交到作业文件夹 DIR 的批次的各行，格式和退出码与本机运行相同；\n"
     "--wait 等到所有任务结束（起初每秒询问一次 Slurm，之后最多每 --poll-max S 秒（30）一次）。\n"},
    {"slurm-cancel", "取消 --slurm 提交到作业文件夹 DIR 的批次中还没有结束的任务。\n"},
    {"slurm-resume", "把批次中没有以“完成”结束的行重新提交到同一个作业文件夹。\n"},
};

bool TakesProcessingPaths(std::string_view usage) {
    return usage.find("PATH...") != std::string_view::npos;
}

// Slurm's array tasks run this one; it is not for a person to type.
bool Internal(const Command& command) {
    return std::string_view(command.name) == "run-row";
}

// "视频自身滚动    滚动速度：" without the label of the setting beside it on the page.
std::string RecipeCaption(const operations::EffectRecipe& recipe) {
    std::string caption = Shown(recipe.caption);
    return caption.substr(0, caption.find("  "));
}

}  // namespace

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

void PrintProgramUsage(std::ostream& out) {
    out << Shown("用法：") << "vantaro-cli SUBCOMMAND [OPTIONS] PATH...\n"
        << "       vantaro-cli SUBCOMMAND --help\n"
        << "       vantaro-cli --version\n\n"
        << Shown("子命令：") << "\n";
    for (const auto& command : Commands()) {
        if (!Internal(command)) out << "  " << command.usage << "\n";
    }
}

void PrintProgramHelp(std::ostream& out) {
    PrintProgramUsage(out);
    out << "\n"
        << Shown("每个子命令的全部选项：vantaro-cli SUBCOMMAND --help") << "\n\n"
        << Shown(
               "处理子命令（convert、effects、watermark、delogo、subtitle、clip、pip）的共同选项：")
        << "\n"
        << Shown(kProcessingOptions) << "\n"
        << Shown("退出码：") << "\n"
        << Shown(kExitCodes);
}

void PrintCommandHelp(std::ostream& out, const Command& command) {
    out << Shown("用法：") << "vantaro-cli " << command.usage << "\n\n";
    for (const auto& help : kHelpTexts) {
        if (help.command == command.name) out << Shown(help.text);
    }
    if (TakesProcessingPaths(command.usage)) {
        out << Shown(kProcessingPaths) << "\n"
            << Shown("选项：") << "\n"
            << Shown(kProcessingOptions);
    }
    if (std::string_view(command.name) == "effects") {
        out << "\n" << Shown("效果（--recipe N[,N...]）：") << "\n";
        for (const auto& recipe : operations::EffectRecipes()) {
            out << "  " << (recipe.number < 10 ? " " : "") << recipe.number << "  "
                << RecipeCaption(recipe) << "\n";
        }
    }
    out << "\n" << Shown("退出码：") << "\n" << Shown(kExitCodes);
}

std::string VersionLine() {
    return std::string("vantaro-cli ") + VANTARO_VERSION;
}

}  // namespace vantaro::cli
