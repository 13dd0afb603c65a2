#pragma once

#include <optional>
#include <string>

namespace vantaro::platform {

// What names one file on this system, however it is reached (links, "..", case on Windows):
// the volume and the file's number on it.
struct FileIdentity {
    unsigned long long volume = 0;
    unsigned long long index = 0;
    // When its content last changed (the system's own units) and its size: a file written over
    // in place, or removed and made anew under a recycled number, is told apart by them.
    long long modified = 0;
    long long size = 0;
    // A file of data, not a folder or a device: what the same look says of its kind.
    bool regular = false;
};

// Nothing when the path does not exist or cannot be looked at.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// Whether two looks found the same file unchanged: the same volume, number, time and size.
inline bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
    return a.volume == b.volume && a.index == b.index && a.modified == b.modified &&
           a.size == b.size;
}

// Whether the entry at `path` itself (a link is not followed) belongs to the user this program
// runs as. False when it cannot be looked at.
bool OwnedByCurrentUser(const std::string& path);

// The whole content of a file of data that belongs to the user this program runs as: nothing,
// with the reason in `reason`, for anything else (a FIFO, a device, a folder, a link, another
// user's file). Never waits for a writer.
std::optional<std::string> ReadOwnRegularFile(const std::string& path,
                                              std::string* reason = nullptr);

// Creates an empty file that must not exist yet and closes it: empty text when it was made,
// otherwise the system's reason.
std::string CreateNewFile(const std::string& path);

// This program's process id, for names that no other running copy uses.
long CurrentProcessId();

// Whether a process with this id runs on this machine now. True when the system cannot tell, so
// that nothing of a process that may still run is taken for abandoned.
bool ProcessRuns(long pid);

// How a rename that must not replace anything ended.
enum class RenameOutcome { Done, TargetExists, Failed };
struct RenameResult {
    RenameOutcome outcome = RenameOutcome::Failed;
    std::string error;  // the system's reason, for Failed
};

// Gives `from` the name `to` only while nothing has that name, in one step: a file that another
// program put at `to` meanwhile is never replaced (TargetExists).
RenameResult RenameWithoutReplacing(const std::string& from, const std::string& to);

// Gives `from` the name `to` in place of the file there, only while that file is still
// `expected` (the same volume, number, time and size). Where the file system exchanges two names
// in one step, the file at `to` is swapped out, looked at, and swapped back when it was another
// one (it then holds its name again, and only a reader in that instant could see `from` there);
// elsewhere the file is looked at before the rename. TargetExists: another file, or none, stands
// at `to` and nothing changed. A Failed exchange back leaves `from` naming the file that stood at
// `to`: nothing of it may then be removed.
RenameResult ReplaceIfUnchanged(const std::string& from, const std::string& to,
                                const FileIdentity& expected);

}  // namespace vantaro::platform
