#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/program_start.h"
#include "platform/wide_text.h"

namespace vantaro::platform {

std::vector<std::string> StartProgram(int, char**) {
    // Windows has no SIGPIPE: a write to a closed pipe fails by itself. The narrow argv is in
    // the ANSI code page, which cannot hold every file name, so the arguments are taken from
    // the UTF-16 command line; the console shows the program's UTF-8 as it is.
    ::SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace vantaro::platform
