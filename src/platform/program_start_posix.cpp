#include <csignal>

#include "platform/program_start.h"

namespace vantaro::platform {

std::vector<std::string> StartProgram(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace vantaro::platform
