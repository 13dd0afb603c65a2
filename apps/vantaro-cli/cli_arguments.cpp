#include "cli_arguments.h"

namespace vantaro::cli {

CliArguments::CliArguments(const std::vector<std::string>& args,
                           const std::set<std::string>& valued,
                           const std::set<std::string>& flags) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 3 || arg.rfind("--", 0) != 0) {
            if (arg == "--") {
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
        if (flags.count(name) && !inlineValue) {
            flags_.insert(name);
        } else if (valued.count(name)) {
            if (inlineValue) {
                values_[name] = *inlineValue;
            } else if (i + 1 < args.size()) {
                values_[name] = args[++i];
            } else {
                error_ = "option --" + name + " needs a value";
                return;
            }
        } else {
            error_ = "unknown option --" + name;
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

}  // namespace vantaro::cli
