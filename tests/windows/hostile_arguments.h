#pragma once

#include <string>
#include <vector>

namespace vantaro::test {

// Arguments that a careless join would split, merge, turn into options or hand to cmd.
inline std::vector<std::string> HostileArguments() {
    return {
        "plain",
        "",
        "two words",
        "\"quoted\"",
        "say \"hi\" now",
        "trailing\\",
        "trailing space\\",
        "C:\\my dir\\\\",
        "back\\\\\"slash",
        "a\\b\\\\c",
        "&|<>^",
        "a & calc.exe",
        "%PATH%",
        "100% done",
        "%PATH:a=b%",
        "!PATH!",
        "(x)",
        "-y",
        "--print-argv",
        "视频 第1集.mp4",
        "tab\there",
        "'single'",
        "end\"",
    };
}

}  // namespace vantaro::test
