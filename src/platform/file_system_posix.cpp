#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace vantaro::platform {

namespace {

FileIdentity IdentityOf(const struct stat& info) {
    return FileIdentity{
        static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
        static_cast<long long>(info.st_size), S_ISREG(info.st_mode)};
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityOf(info);
}

bool OwnedByCurrentUser(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

std::optional<std::string> ReadOwnRegularFile(const std::string& path, std::string* reason) {
    // Opened without waiting (a FIFO would hold the open until a writer came) and without
    // following a link; then the open file itself is looked at, so that nothing can be swapped
    // in between the look and the read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::string why;
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = "不是普通文件";
    } else if (info.st_uid != ::geteuid()) {
        why = "属于另一个用户";
    }
    std::string text;
    if (why.empty()) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                why = std::strerror(errno);
                break;
            }
        }
    }
    ::close(fd);
    if (!why.empty()) {
        if (reason) *reason = why;
        return std::nullopt;
    }
    return text;
}

std::string CreateNewFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

long CurrentProcessId() {
    return static_cast<long>(::getpid());
}

bool ProcessRuns(long pid) {
    if (pid <= 0) return true;
    // Signal 0 only asks: EPERM means the process is there but another user's.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

namespace {

RenameResult RenameFailure(int code) {
    if (code == EEXIST) return {RenameOutcome::TargetExists, {}};
    return {RenameOutcome::Failed, std::strerror(code)};
}

// Where the file system has no no-replace rename: a hard link is made only when the name is free,
// and the hidden name goes afterwards.
RenameResult LinkAndUnlink(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return {RenameOutcome::Done, {}};
        // The hidden name could not go: the new name goes again rather than leave the output
        // under two names, and the commit fails. Only while it is still the link made here: a
        // file another program put at the name since is left alone.
        const int code = errno;
        struct stat made {
        }, there{};
        if (::lstat(from.c_str(), &made) == 0 && ::lstat(to.c_str(), &there) == 0 &&
            made.st_dev == there.st_dev && made.st_ino == there.st_ino) {
            ::unlink(to.c_str());
        }
        return RenameFailure(code);
    }
    const int code = errno;
    if (code != EPERM && code != ENOTSUP && code != EOPNOTSUPP && code != EXDEV && code != ENOSYS) {
        return RenameFailure(code);
    }
    // No hard links either (FAT and some network shares): the name is claimed with an empty
    // file made only where nothing is (O_EXCL), and the rename replaces that claim. Another
    // writer that never replaces a name keeps off it from the claim on.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return RenameFailure(errno);
    struct stat claim {};
    const bool known = ::fstat(fd, &claim) == 0;
    ::close(fd);
    if (::rename(from.c_str(), to.c_str()) == 0) return {RenameOutcome::Done, {}};
    const int renameCode = errno;
    // The claim goes again, if it is still the empty file made here.
    struct stat now {};
    if (known && ::lstat(to.c_str(), &now) == 0 && now.st_dev == claim.st_dev &&
        now.st_ino == claim.st_ino && now.st_size == 0) {
        ::unlink(to.c_str());
    }
    return RenameFailure(renameCode);
}

}  // namespace

RenameResult RenameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {RenameOutcome::Done, {}};
    }
    const int code = errno;
    // A file system (or kernel) without the flag says EINVAL or ENOSYS; anything else is the
    // rename's own answer.
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP) return RenameFailure(code);
#endif
    return LinkAndUnlink(from, to);
}

RenameResult ReplaceIfUnchanged(const std::string& from, const std::string& to,
                                const FileIdentity& expected) {
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
        // `from` now names what stood at `to`: the expected file goes, any other goes back. The
        // entry itself is looked at (a link to the expected file is someone else's), and only a
        // file of data is ever the expected one.
        struct stat info {};
        const bool expectedThere = ::lstat(from.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                                   SameIdentity(IdentityOf(info), expected);
        int unlinkCode = 0;
        if (expectedThere) {
            if (::unlink(from.c_str()) == 0) return {RenameOutcome::Done, {}};
            unlinkCode = errno;
        }
        // Swapped back: the other file, or the expected one that could not go, holds its name
        // again, and the output is still at `from`.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0) {
            return {RenameOutcome::Failed, std::strerror(errno)};
        }
        if (unlinkCode != 0) return RenameFailure(unlinkCode);
        return {RenameOutcome::TargetExists, {}};
    }
    const int code = errno;
    // Nothing at `to` to exchange with: the expected file is gone.
    if (code == ENOENT && ::access(from.c_str(), F_OK) == 0)
        return {RenameOutcome::TargetExists, {}};
    // A file system (or kernel) without exchange says EINVAL or ENOSYS: the look, then the
    // rename, where another program could slip in between.
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP) return RenameFailure(code);
#endif
    struct stat now {};
    if (::lstat(to.c_str(), &now) != 0 || !S_ISREG(now.st_mode) ||
        !SameIdentity(IdentityOf(now), expected)) {
        return {RenameOutcome::TargetExists, {}};
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return {RenameOutcome::Done, {}};
    return RenameFailure(errno);
}

}  // namespace vantaro::platform
