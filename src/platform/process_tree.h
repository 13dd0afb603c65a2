#pragma once

namespace vantaro::platform {

// Whether the process has started a child that still runs (a shell running a command). False
// when the process is gone or this system cannot tell.
bool HasChildProcesses(long pid);

}  // namespace vantaro::platform
