#include <csignal>

#include "platform/process.h"
#include "platform/program_start.h"

namespace vantaro::platform {

std::vector<std::string> StartProgram(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // Before any thread and while the program is small: the guardian of its tools is a copy.
    ChildProcess::StartGuardian();
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace vantaro::platform
