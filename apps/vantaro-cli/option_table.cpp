#include "option_table.h"

namespace vantaro::cli {

namespace {

using K = ValueKind;

// The custom position of watermark and picture-in-picture: x = width × X% − X margin.
const std::vector<OptionSpec> kPositionOptions = {
    {"x-percent", "N", K::Whole, 0, 100, {}, "75", "自定义位置：横向位置，画面宽度的百分比"},
    {"y-percent", "N", K::Whole, 0, 100, {}, "3", "自定义位置：纵向位置，画面高度的百分比"},
    {"x-margin", "N", K::Whole, -10000, 10000, {}, "1", "自定义位置：从横向位置再减去的像素"},
    {"y-margin", "N", K::Whole, -10000, 10000, {}, "5", "自定义位置：从纵向位置再减去的像素"},
};

std::vector<OptionSpec> With(std::vector<OptionSpec> own, const std::vector<OptionSpec>& more) {
    own.insert(own.end(), more.begin(), more.end());
    return own;
}

}  // namespace

const std::vector<OptionSpec>& SharedProcessingOptions() {
    static const std::vector<OptionSpec> options = {
        {"out", "ROOT", K::Text, 0, 0, {}, ".", "输出根目录，不存在时创建"},
        {"jobs",
         "N",
         K::Whole,
         0,
         1024,
         {},
         {},
         "同时处理 N 行（默认：编码为处理器核心数，convert 为两倍；0 = 处理器核心数；1 = "
         "一次一行）"},
        {"stall-timeout",
         "S",
         K::Whole,
         0,
         86400,
         {},
         "300",
         "工具超过 S 秒没有输出即视为卡住并结束（0 = 不限）"},
        {"json", {}, K::Flag, 0, 0, {}, {}, "把各行的结果输出为一个 JSON 对象"},
        {"quiet", {}, K::Flag, 0, 0, {}, {}, "不显示进度，只输出最后的表格"},
        {"verbose", {}, K::Flag, 0, 0, {}, {}, "为每行显示工具的参数和它最后的几行输出"},
        {"dry-run", {}, K::Flag, 0, 0, {}, {}, "只列出各行的输入、计划的输出和参数，不写任何东西"},
        {"joblog",
         "FILE",
         K::Text,
         0,
         0,
         {},
         {},
         "每行结束时在 FILE 中写一行，以制表符分隔：行、输入、输出、状态、退出码、秒数、原因"},
        {"skip-existing",
         {},
         K::Flag,
         0,
         0,
         {},
         {},
         "计划的输出已经存在的行不处理，报告为 skipped"},
        {"all-video-types",
         {},
         K::Flag,
         0,
         0,
         {},
         {},
         "文件夹里的 .mov .m4v .webm .mpg .mpeg .m2ts .mts .3gp "
         "视频也列出（不加时只说未列出多少）"},
        {"progress",
         "jsonl[=FILE]",
         K::Text,
         0,
         0,
         {},
         {},
         "把进度事件逐行以 JSON 写到标准错误或 FILE（行开始、进度、行结束、批次结束）"},
        {"slurm", {}, K::Flag, 0, 0, {}, {}, "不在本机运行，提交为 Slurm 作业数组（每行一个任务）"},
        {"job-dir",
         "DIR",
         K::Text,
         0,
         0,
         {},
         "ROOT/vantaro-jobs/…",
         "Slurm 作业文件夹（已有的文件夹必须是空的）"},
        {"partition", "P", K::Text, 0, 0, {}, {}, "提交到 Slurm 分区 P"},
        {"max-parallel", "K", K::Whole, 1, 100000, {}, {}, "同时最多运行 K 个任务"},
        {"cpus-per-task",
         "N",
         K::Whole,
         1,
         4096,
         {},
         {},
         "每行的 CPU 数（默认：convert 为 1，编码最多为 4）"},
        {"tool", "PATH", K::Text, 0, 0, {}, {}, "节点上运行的 ffmpeg（默认在每个节点上查找）"},
        {"sbatch-arg",
         "ARG",
         K::Text,
         0,
         0,
         {},
         {},
         "交给 sbatch 的参数（--time=…、--mem=…，可重复）",
         false,
         true},
    };
    return options;
}

// The options of the processing subcommands that encode: every one but convert, a remux.
const std::vector<OptionSpec>& EncodingOptions() {
    static const std::vector<OptionSpec> options = {
        {"split",
         "auto|N",
         K::Text,
         0,
         0,
         {},
         "0",
         "长视频分段并行：把一行的编码切成 N 段同时进行再拼接（0 = 不分段；auto：60 "
         "秒以上且同时处理的行数少于核心数时）"},
    };
    return options;
}

const std::vector<CommandSpec>& CommandSpecs() {
    static const std::vector<CommandSpec> commands = {
        {"convert",
         "PATH...",
         "把每个视频的流不经重新编码放进所选的容器，输出到 ROOT/已转码。\n",
         {{"format", "FORMAT", K::Choice, 0, 0, "mp4|flv|mkv|ts", "mp4", "输出的容器"}},
         true,
         ExitCodes::Batch,
         "vantaro-cli convert --format mkv --out ~/out ~/Videos"},
        {"effects",
         "PATH...",
         "按效果编号的顺序对每个视频应用所选的效果，输出为 ROOT/短视频/STEM_ok.mp4。\n",
         {{"recipe",
           "N[,N...]",
           K::Text,
           0,
           0,
           {},
           {},
           "要应用的效果编号（1 到 29，见下表）",
           true},
          {"cut", "T", K::Time, 0, 86400, {}, "1", "效果 26：从这个时间起剪 23 秒"},
          {"grid-x", "N", K::Whole, 1, 1000, {}, "4", "效果 27：横向的格数"},
          {"grid-y", "N", K::Whole, 1, 1000, {}, "6", "效果 27：纵向的格数"},
          {"line-width", "N", K::Whole, 1, 1000, {}, "2", "效果 27：网格线的宽度（像素）"},
          {"alpha", "N", K::Whole, 0, 100, {}, "50", "效果 27：网格线的不透明度（百分比）"},
          {"colour", "#RRGGBB", K::Text, 0, 0, {}, "#FF0000", "效果 27：网格线的颜色"},
          {"scroll-speed", "N", K::Real, 0, 10000, {}, "4", "效果 28：每帧滚动的像素"},
          {"saturation", "S", K::Real, -10, 10, {}, "1", "效果 29：饱和度"},
          {"brightness", "B", K::Real, -10, 10, {}, "1", "效果 29：亮度"},
          {"hue", "H", K::Real, -360, 360, {}, "1", "效果 29：色调（度）"},
          {"bitrate", "K", K::Whole, 1, 1000000, {}, "3000", "效果 29：视频码率（kbit/s）"}},
         true,
         ExitCodes::Batch,
         "vantaro-cli effects --recipe 1,29 --saturation 1.5 ~/Videos"},
        {"watermark", "PATH...", "在每个视频上叠加一张图片，输出到 ROOT/已添加图片。\n",
         With({{"logo", "FILE", K::ExistingFile, 0, 0, {}, {}, "叠加的图片", true},
               {"preset",
                "N",
                K::Whole,
                0,
                4,
                {},
                "0",
                "位置：0 自定义（下面四个值），1 左上角，2 左下角，3 右上角，4 右下角"}},
              kPositionOptions),
         true, ExitCodes::Batch, "vantaro-cli watermark --logo logo.png --preset 4 ~/Videos"},
        {"delogo",
         "PATH...",
         "去除每个视频中一个矩形区域的水印，输出到 ROOT/已去除水印。\n",
         {{"rect", "X:Y:W:H", K::Text, 0, 0, {}, "75:3:1:5", "要去除的矩形：左上角和宽高（像素）"},
          {"band", "N", K::Whole, 0, 10000, {}, "25", "矩形边缘的模糊带宽（像素）"},
          {"show", {}, K::Flag, 0, 0, {}, {}, "在输出中画出矩形的边框"}},
         true,
         ExitCodes::Batch,
         "vantaro-cli delogo --rect 10:10:120:40 ~/Videos"},
        {"subtitle",
         "PATH...",
         "把一个 ASS 字幕烧录进每个视频，输出到 ROOT/已加文字水印。\n",
         {{"ass", "FILE", K::ExistingFile, 0, 0, {}, {}, "ASS 字幕文件", true},
          {"encoder", "ENCODER", K::Choice, 0, 0, "nvenc|x264", "nvenc",
           "视频编码器（没有 NVIDIA 显卡时用 libx264）"},
          {"size", "WxH", K::Text, 0, 0, {}, "1280*720", "画面尺寸，宽x高（像素）；不给出时不变"},
          {"bitrate", "R", K::Text, 0, 0, {}, "512k", "视频码率，如 512k 或 2M；不给出时不变"},
          {"fps", "N", K::Whole, 1, 240, {}, "12", "帧率；不给出时不变"}},
         true,
         ExitCodes::Batch,
         "vantaro-cli subtitle --ass subs.ass --encoder x264 ~/Videos"},
        {"clip",
         "PATH...",
         "把每个视频剪成 --from 到 --to 之间的一段，输出到 ROOT/已剪辑视频。\n",
         {{"from", "T", K::Time, 0, 360000, {}, "00:00:10", "开始时间，HH:MM:SS[.ff] 或秒数"},
          {"to", "T", K::Time, 0, 360000, {}, "00:00:20", "结束时间，在开始时间之后"}},
         true,
         ExitCodes::Batch,
         "vantaro-cli clip --from 00:01:00 --to 90.5 ~/Videos"},
        {"pip", "PATH...", "在每个视频上叠加另一个视频的小画面，输出到 ROOT/已画中画。\n",
         With({{"video", "FILE", K::ExistingFile, 0, 0, {}, {}, "叠加的小画面视频", true}},
              kPositionOptions),
         true, ExitCodes::Batch, "vantaro-cli pip --video inset.mp4 ~/Videos"},
        {"probe",
         "FILE",
         "以 width= 和 height= 两行输出一个视频的画面尺寸。\n",
         {},
         false,
         ExitCodes::Single,
         "vantaro-cli probe clip.mp4"},
        {"download",
         "TASKLIST",
         "把任务列表 TASKLIST（每行 名称----地址）的每个任务下载为 MP4 文件。\n",
         {{"threads", "N", K::Whole, 0, 64, {}, "5", "每个下载的线程数"},
          {"save", "DIR", K::Text, 0, 0, {}, "已下载视频", "保存的文件夹（必须已经存在）"},
          {"json", {}, K::Flag, 0, 0, {}, {}, "把各行的结果输出为一个 JSON 对象"},
          {"dry-run",
           {},
           K::Flag,
           0,
           0,
           {},
           {},
           "只列出各行的地址、计划的输出文件和参数，不下载、不写任何东西"}},
         false,
         ExitCodes::Batch,
         "vantaro-cli download --save ~/Downloads tasks.txt"},
        {"record",
         "",
         "录制屏幕（和声音）指定的秒数。\n",
         {{"seconds", "N", K::Whole, 1, 86400, {}, {}, "录制的秒数", true},
          {"backend", "WAY", K::Choice, 0, 0, "x11|portal", {}, "录制方式（默认按会话选择）"},
          {"fps", "N", K::Whole, 1, 240, {}, "25", "帧率"},
          {"format", "FORMAT", K::Choice, 0, 0, "mp4|flv|mkv|ts", "mp4", "输出的容器"},
          {"save", "DIR", K::Text, 0, 0, {}, "已录制视频", "保存的文件夹，不存在时创建"},
          {"name", "NAME", K::Text, 0, 0, {}, "录像", "文件名的开头"},
          {"no-sound", {}, K::Flag, 0, 0, {}, {}, "不录声音"}},
         false,
         ExitCodes::Single,
         "vantaro-cli record --seconds 30 --save ~/Videos"},
        {"snapshot",
         "VIDEO OUT.jpg",
         "把 VIDEO 在指定时间的一帧保存为 JPEG 图片。\n",
         {{"time", "T", K::Time, 0, 360000, {}, "00:00:20", "取帧的时间，HH:MM:SS[.ff] 或秒数"}},
         false,
         ExitCodes::Single,
         "vantaro-cli snapshot --time 5 clip.mp4 frame.jpg"},
        {"run-row",
         "MANIFEST INDEX",
         "",
         {{"first-row", "K", K::Whole, 0, 100000000, {}, "0", ""}},
         false,
         ExitCodes::Single,
         "",
         true},
        {"slurm-status",
         "DIR",
         "输出 --slurm 提交到作业文件夹 DIR 的批次的各行，格式和退出码与本机运行相同；\n"
         "--wait 等到所有任务结束（起初每秒询问一次 Slurm，之后最多每 --poll-max S "
         "秒（30）一次）。\n",
         {{"json", {}, K::Flag, 0, 0, {}, {}, "把各行的结果输出为一个 JSON 对象"},
          {"wait", {}, K::Flag, 0, 0, {}, {}, "等到所有任务结束"},
          {"poll-max", "S", K::Whole, 1, 3600, {}, "30", "等待时最多每 S 秒询问一次 Slurm"}},
         false,
         ExitCodes::Batch,
         "vantaro-cli slurm-status ~/out/vantaro-jobs/20260101-120000-1 --wait"},
        {"slurm-cancel",
         "DIR",
         "取消 --slurm 提交到作业文件夹 DIR 的批次中还没有结束的任务。\n",
         {},
         false,
         ExitCodes::Slurm,
         "vantaro-cli slurm-cancel ~/out/vantaro-jobs/20260101-120000-1"},
        {"slurm-resume",
         "DIR",
         "把批次中没有以“完成”结束的行重新提交到同一个作业文件夹。\n",
         {{"json", {}, K::Flag, 0, 0, {}, {}, "把提交的作业输出为一个 JSON 对象"}},
         false,
         ExitCodes::Slurm,
         "vantaro-cli slurm-resume ~/out/vantaro-jobs/20260101-120000-1"},
        {"resume",
         "[JOURNAL]",
         "继续一个被中断的批处理：JOURNAL 或最新的、没有进程在运行的批处理日志。\n",
         {{"json", {}, K::Flag, 0, 0, {}, {}, "把各行的结果输出为一个 JSON 对象"},
          {"list", {}, K::Flag, 0, 0, {}, {}, "列出保留的批处理日志"}},
         false,
         ExitCodes::Batch,
         "vantaro-cli resume --list"},
    };
    return commands;
}

const CommandSpec* FindCommandSpec(std::string_view name) {
    for (const auto& command : CommandSpecs()) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

std::vector<const OptionSpec*> OptionsOf(const CommandSpec& command) {
    std::vector<const OptionSpec*> options;
    for (const auto& option : command.options) options.push_back(&option);
    if (command.processing) {
        for (const auto& option : SharedProcessingOptions()) options.push_back(&option);
        if (command.name != "convert") {
            for (const auto& option : EncodingOptions()) options.push_back(&option);
        }
    }
    return options;
}

}  // namespace vantaro::cli
