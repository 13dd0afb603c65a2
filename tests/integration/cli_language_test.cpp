// vantaro-cli's messages follow the interface language; the table and JSON keep the program's
// texts whatever the language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.h"

namespace vantaro {
namespace {

// Sets LANGUAGE for the whole test process during the run, then restores the earlier value; a
// variable that was unset comes back set to an empty string, not unset.
test::ProgramResult CliIn(const char* language, const std::vector<std::string>& args) {
    const std::string before = std::getenv("LANGUAGE") ? std::getenv("LANGUAGE") : "";
    setenv("LANGUAGE", language, 1);
    std::vector<std::string> argv = {test::Cli()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto result = test::RunProgram(argv);
    setenv("LANGUAGE", before.c_str(), 1);
    return result;
}

TEST(CliLanguage, MessagesInTheInterfaceLanguage) {
    test::TempDir dir;
    const std::vector<std::string> missing = {"convert", "--out", dir.Path().string(),
                                              dir / "missing"};
    // A path that does not exist must be refused with exit code 2 and the message given in
    // Chinese.
    auto chinese = CliIn("zh_CN", missing);
    EXPECT_EQ(chinese.exitCode, 2);
    EXPECT_NE(chinese.output.find("找不到路径："), std::string::npos) << chinese.output;

    auto english = CliIn("en_US", missing);
    EXPECT_EQ(english.exitCode, 2);
    EXPECT_NE(english.output.find("No such path: " + dir / "missing"), std::string::npos)
        << english.output;
    // The English run must carry none of the Chinese wording, so the message is not shown in both
    // languages at once.
    EXPECT_EQ(english.output.find("找不到路径"), std::string::npos) << english.output;
}

}  // namespace
}  // namespace vantaro
