#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "option_table.h"

namespace vantaro::cli {

// Exit codes every subcommand keeps.
inline constexpr int kExitAllDone = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// Options of one subcommand, read against its table (option_table.cpp): "--name value" or
// "--name=value" for valued options, "--flag" for flags, and the rest positional. "--" ends the
// options, so a path may begin with "-". Every value is checked here, before anything runs:
// numbers against their ranges (finite, never wrapped), times, choices, files that must exist.
class CliArguments {
  public:
    CliArguments(const std::vector<std::string>& args, const CommandSpec& command);
    // The subcommand by name; an unknown name accepts no option.
    CliArguments(const std::vector<std::string>& args, std::string_view command);

    // The refusal, in the interface language, naming the option and what it takes; empty when
    // all is well.
    const std::string& Error() const { return error_; }
    bool Has(const std::string& name) const;
    std::optional<std::string> Value(const std::string& name) const;
    std::string ValueOr(const std::string& name, const std::string& fallback) const;
    // Every value of a repeatable option, in order.
    std::vector<std::string> Values(const std::string& name) const;
    const std::vector<std::string>& Positional() const { return positional_; }

  private:
    void Parse(const std::vector<std::string>& args, const CommandSpec& command);

    std::multimap<std::string, std::string> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
    std::string error_;
};

// The check of one value against its option; the refusal (interface language) or nothing.
std::optional<std::string> CheckOptionValue(const OptionSpec& option, const std::string& value);

// A time as HH:MM:SS[.ff], MM:SS or seconds, in seconds; nothing when it is none of these.
std::optional<double> TimeSeconds(std::string_view text);

// The name among `names` nearest to `given` (a typo's likely meaning); empty when none is near.
std::string NearestName(std::string_view given, const std::vector<std::string_view>& names);

}  // namespace vantaro::cli
