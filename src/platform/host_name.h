#pragma once

#include <string>

namespace vantaro::platform {

// The name of the machine this program runs on (empty when the system will not say).
std::string HostName();

}  // namespace vantaro::platform
