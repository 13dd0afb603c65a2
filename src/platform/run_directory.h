#pragma once

#include <string>

namespace vantaro::platform {

// The folder that holds the running executable, without a trailing separator.
std::string RunDirectory();

}  // namespace vantaro::platform
