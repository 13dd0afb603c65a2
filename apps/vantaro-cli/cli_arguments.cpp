#include "cli_arguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/paths.h"
#include "platform/file_path.h"
#include "shown_text.h"

namespace vantaro::cli {

namespace {

// A range as the help and the refusals write it: whole numbers without a point.
std::string NumberText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::optional<double> WholeNumber(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return static_cast<double>(value);
}

// A plain decimal: digits, one point, a sign; never "inf", "nan", hex or an exponent, which a
// person does not mean and the tool would read otherwise.
std::optional<double> DecimalNumber(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789.-") != std::string_view::npos ||
        text.find_first_of("0123456789") == std::string_view::npos) {
        return std::nullopt;
    }
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool OneOf(std::string value, std::string_view choices) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t start = 0;
    while (start <= choices.size()) {
        auto bar = choices.find('|', start);
        if (bar == std::string_view::npos) bar = choices.size();
        if (choices.substr(start, bar - start) == value) return true;
        start = bar + 1;
    }
    return false;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<double> TimeSeconds(std::string_view text) {
    double seconds = 0;
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const auto colon = text.find(':', start);
        const auto part =
            text.substr(start, colon == std::string_view::npos ? text.npos : colon - start);
        const bool last = colon == std::string_view::npos;
        if (++parts > 3 || part.empty() || part.find('-') != std::string_view::npos) {
            return std::nullopt;
        }
        // Hours and minutes are whole; the seconds may have a fraction.
        auto value = last ? DecimalNumber(part) : WholeNumber(part);
        if (!value) return std::nullopt;
        // After the first part, minutes and seconds stay below 60.
        if (parts > 1 && *value >= 60) return std::nullopt;
        seconds = seconds * 60 + *value;
        if (last) break;
        start = colon + 1;
    }
    return seconds;
}

std::string NearestName(std::string_view given, const std::vector<std::string_view>& names) {
    std::string_view best;
    std::size_t bestDistance = given.size() / 3 + 2;
    for (auto name : names) {
        const std::size_t distance = EditDistance(given, name);
        if (distance < bestDistance ||
            (!name.empty() && name.rfind(given, 0) == 0 && given.size() >= 3 && best.empty())) {
            bestDistance = std::min(distance, bestDistance);
            best = name;
        }
    }
    return std::string(best);
}

std::optional<std::string> CheckOptionValue(const OptionSpec& option, const std::string& value) {
    const std::string name = "--" + std::string(option.name);
    switch (option.kind) {
        case ValueKind::Flag:
        case ValueKind::Text:
            return std::nullopt;
        case ValueKind::Whole: {
            auto number = WholeNumber(value);
            if (number && *number >= option.lowest && *number <= option.highest) {
                return std::nullopt;
            }
            return ShownWith("%1 取 %2 到 %3 的整数，不能是：%4",
                             {name, NumberText(option.lowest), NumberText(option.highest), value});
        }
        case ValueKind::Real: {
            auto number = DecimalNumber(value);
            if (number && *number >= option.lowest && *number <= option.highest) {
                return std::nullopt;
            }
            return ShownWith("%1 取 %2 到 %3 的数，不能是：%4",
                             {name, NumberText(option.lowest), NumberText(option.highest), value});
        }
        case ValueKind::Time: {
            auto seconds = TimeSeconds(value);
            if (seconds && *seconds <= option.highest) return std::nullopt;
            return ShownWith("%1 取 HH:MM:SS[.ff] 形式的时间或秒数（0 到 %2 秒），不能是：%3",
                             {name, NumberText(option.highest), value});
        }
        case ValueKind::Choice: {
            if (OneOf(value, option.choices)) return std::nullopt;
            return ShownWith("%1 取 %2 之一，不能是：%3",
                             {name, std::string(option.choices), value});
        }
        case ValueKind::ExistingFile: {
            std::error_code error;
            const auto path = platform::FilePath(core::AbsolutePath(value));
            if (value.empty() || !std::filesystem::exists(path, error)) {
                return ShownWith("%1 指向的文件不存在：%2", {name, value});
            }
            if (!std::filesystem::is_regular_file(path, error)) {
                return ShownWith("%1 要指向一个文件：%2", {name, value});
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

CliArguments::CliArguments(const std::vector<std::string>& args, const CommandSpec& command) {
    Parse(args, command);
}

CliArguments::CliArguments(const std::vector<std::string>& args, std::string_view command) {
    static const CommandSpec none{};
    const CommandSpec* spec = FindCommandSpec(command);
    Parse(args, spec ? *spec : none);
}

void CliArguments::Parse(const std::vector<std::string>& args, const CommandSpec& command) {
    const auto options = OptionsOf(command);
    auto find = [&options](std::string_view name) -> const OptionSpec* {
        for (const auto* option : options) {
            if (option->name == name) return option;
        }
        return nullptr;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 3 || arg.rfind("--", 0) != 0) {
            if (arg == "--" && !optionsEnded) {
                optionsEnded = true;
                continue;
            }
            positional_.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        if (auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const OptionSpec* option = find(name);
        if (!option) {
            std::vector<std::string_view> names;
            for (const auto* known : options) names.push_back(known->name);
            const std::string nearest = NearestName(name, names);
            error_ = nearest.empty()
                         ? ShownWith("未知的选项 %1", {"--" + name})
                         : ShownWith("未知的选项 %1（是不是 %2？）", {"--" + name, "--" + nearest});
            return;
        }
        if (option->kind == ValueKind::Flag) {
            if (inlineValue) {
                error_ = ShownWith("选项 %1 不取值", {"--" + name});
                return;
            }
            flags_.insert(name);
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error_ = ShownWith("选项 %1 需要一个值", {"--" + name});
            return;
        }
        // An empty number, time or choice is the option left at its default, as the window's
        // cleared box is written into a journal.
        if (value.empty() && option->kind != ValueKind::Text &&
            option->kind != ValueKind::ExistingFile) {
            continue;
        }
        if (auto refusal = CheckOptionValue(*option, value)) {
            error_ = *refusal;
            return;
        }
        // A repeated option keeps its last value, except where every one counts.
        if (!option->repeatable) values_.erase(name);
        values_.emplace(name, value);
    }
    for (const auto* option : options) {
        if (option->required && !Has(std::string(option->name))) {
            error_ =
                ShownWith("缺少 %1 %2：%3", {"--" + std::string(option->name),
                                             std::string(option->valueName), Shown(option->help)});
            return;
        }
    }
}

bool CliArguments::Has(const std::string& name) const {
    return flags_.count(name) || values_.count(name);
}

std::optional<std::string> CliArguments::Value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string CliArguments::ValueOr(const std::string& name, const std::string& fallback) const {
    return Value(name).value_or(fallback);
}

std::vector<std::string> CliArguments::Values(const std::string& name) const {
    std::vector<std::string> values;
    auto [from, to] = values_.equal_range(name);
    for (auto it = from; it != to; ++it) values.push_back(it->second);
    return values;
}

}  // namespace vantaro::cli
