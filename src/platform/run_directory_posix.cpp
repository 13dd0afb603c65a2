#include "platform/run_directory.h"

#include <filesystem>
#include <system_error>

namespace vantaro::platform {

std::string RunDirectory() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error).string();
    return exe.parent_path().string();
}

}  // namespace vantaro::platform
