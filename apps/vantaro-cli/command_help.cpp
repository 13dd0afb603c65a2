#include "command_help.h"

#include <string_view>

#include "operations/effect_recipes.h"
#include "option_table.h"
#include "shown_text.h"

#ifndef VANTARO_VERSION
#define VANTARO_VERSION "unknown"
#endif

namespace vantaro::cli {

namespace {

// The texts are the program's own (Chinese) and shown through the catalogue, so that every
// help follows the interface language like the rest of the program's messages.
constexpr const char* kProcessingPaths =
    "PATH 是一个视频文件（只处理它）或一个文件夹（按类型和名称列出其中的视频）；\n"
    "可以给出多个 PATH，各行按给出的顺序排列。\n";

constexpr const char* kExitCodes =
    "  0    全部完成\n"
    "  1    有的行没有完成（失败或被停止）\n"
    "  2    用法错误或拒绝开始（选项、路径、找不到工具）\n"
    "  129  被 SIGHUP 停止：工具都已结束，各行照常输出\n"
    "  130  被 Ctrl+C（SIGINT）停止：工具都已结束，各行照常输出\n"
    "  143  被 SIGTERM 停止：工具都已结束，各行照常输出\n";

constexpr const char* kSingleExitCodes =
    "  0    成功\n"
    "  1    失败（工具失败或读不出结果）\n"
    "  2    用法错误或拒绝开始（选项、路径、找不到工具）\n"
    "  130  被 Ctrl+C（SIGINT）停止（SIGTERM 143，SIGHUP 129）\n";

constexpr const char* kSlurmExitCodes =
    "  0    已完成（已取消或已重新提交）\n"
    "  2    用法错误，或 Slurm 拒绝了请求\n";

const char* ExitCodesOf(const CommandSpec& command) {
    switch (command.exits) {
        case ExitCodes::Batch:
            return kExitCodes;
        case ExitCodes::Single:
            return kSingleExitCodes;
        case ExitCodes::Slurm:
            return kSlurmExitCodes;
    }
    return kExitCodes;
}

std::string NumberText(double value) {
    if (value == static_cast<double>(static_cast<long long>(value))) {
        return std::to_string(static_cast<long long>(value));
    }
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

// "--grid-x N" and its help: what it is, then its range and default.
void PrintOption(std::ostream& out, const OptionSpec& option) {
    std::string head = "  --" + std::string(option.name);
    if (!option.valueName.empty()) head += " " + std::string(option.valueName);
    std::string text = Shown(option.help);
    std::vector<std::string> facts;
    if (option.kind == ValueKind::Whole || option.kind == ValueKind::Real) {
        facts.push_back(NumberText(option.lowest) + ".." + NumberText(option.highest));
    } else if (option.kind == ValueKind::Time) {
        facts.push_back(
            ShownWith("HH:MM:SS[.ff] 或秒数，最多 %1 秒", {NumberText(option.highest)}));
    } else if (option.kind == ValueKind::Choice) {
        std::string choices(option.choices);
        facts.push_back(choices);
    }
    if (!option.fallback.empty()) {
        facts.push_back(ShownWith("默认 %1", {Shown(option.fallback)}));
    }
    if (option.required) facts.push_back(Shown("必须给出"));
    if (option.repeatable) facts.push_back(Shown("可重复"));
    if (!facts.empty()) {
        std::string joined;
        for (const auto& fact : facts) joined += (joined.empty() ? "" : "; ") + fact;
        text += " [" + joined + "]";
    }
    constexpr std::size_t kColumn = 26;
    out << head;
    if (head.size() < kColumn) {
        out << std::string(kColumn - head.size(), ' ');
    } else {
        out << "\n" << std::string(kColumn, ' ');
    }
    out << text << "\n";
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

std::string CommandUsage(const CommandSpec& command) {
    std::string usage = "vantaro-cli " + std::string(command.name);
    for (const auto& option : command.options) {
        if (option.required) {
            usage += " --" + std::string(option.name) + " " + std::string(option.valueName);
        }
    }
    if (!OptionsOf(command).empty()) usage += " [OPTIONS]";
    if (!command.operands.empty()) usage += " " + std::string(command.operands);
    return usage;
}

void PrintProgramUsage(std::ostream& out) {
    out << Shown("用法：") << "vantaro-cli SUBCOMMAND [OPTIONS] PATH...\n"
        << "       vantaro-cli SUBCOMMAND --help\n"
        << "       vantaro-cli help SUBCOMMAND\n"
        << "       vantaro-cli --version\n\n"
        << Shown("子命令：") << "\n";
    for (const auto& command : CommandSpecs()) {
        if (!command.internal) out << "  " << CommandUsage(command).substr(12) << "\n";
    }
}

void PrintProgramHelp(std::ostream& out) {
    PrintProgramUsage(out);
    out << "\n"
        << Shown("每个子命令的全部选项：vantaro-cli SUBCOMMAND --help") << "\n\n"
        << Shown(
               "处理子命令（convert、effects、watermark、delogo、subtitle、clip、pip）的共同选项：")
        << "\n";
    for (const auto& option : SharedProcessingOptions()) PrintOption(out, option);
    out << Shown("编码的子命令（effects 到 pip）还有：") << "\n";
    for (const auto& option : EncodingOptions()) PrintOption(out, option);
    out << "\n" << Shown("退出码：") << "\n" << Shown(kExitCodes);
}

void PrintCommandHelp(std::ostream& out, const CommandSpec& command) {
    out << Shown("用法：") << CommandUsage(command) << "\n\n";
    if (!command.summary.empty()) out << Shown(command.summary);
    if (command.processing) out << Shown(kProcessingPaths);
    const auto options = OptionsOf(command);
    if (!options.empty()) {
        out << "\n" << Shown("选项：") << "\n";
        for (const auto* option : options) PrintOption(out, *option);
    }
    if (command.name == "effects") {
        out << "\n" << Shown("效果（--recipe N[,N...]）：") << "\n";
        for (const auto& recipe : operations::EffectRecipes()) {
            out << "  " << (recipe.number < 10 ? " " : "") << recipe.number << "  "
                << RecipeCaption(recipe) << "\n";
        }
    }
    out << "\n" << Shown("退出码：") << "\n" << Shown(ExitCodesOf(command));
    if (!command.example.empty()) {
        out << "\n" << Shown("示例：") << "\n  " << command.example << "\n";
    }
}

std::string VersionLine() {
    return std::string("vantaro-cli ") + VANTARO_VERSION;
}

}  // namespace vantaro::cli
