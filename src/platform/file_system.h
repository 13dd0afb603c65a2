#pragma once

#include <optional>
#include <string>

namespace vantaro::platform {

// What names one file on this system, however it is reached (links, "..", case on Windows):
// the volume and the file's number on it.
struct FileIdentity {
    unsigned long long volume = 0;
    unsigned long long index = 0;
};

// Nothing when the path does not exist or cannot be looked at.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// Creates an empty file that must not exist yet and closes it: empty text when it was made,
// otherwise the system's reason.
std::string CreateNewFile(const std::string& path);

// This program's process id, for names that no other running copy uses.
long CurrentProcessId();

}  // namespace vantaro::platform
