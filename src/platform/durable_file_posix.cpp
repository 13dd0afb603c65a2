#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/durable_file.h"

namespace vantaro::platform {

struct AppendOnlyFile::Handle {
    int fd = -1;
};

AppendOnlyFile::AppendOnlyFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

AppendOnlyFile::~AppendOnlyFile() {
    // Closing the descriptor lets the lock go.
    if (handle_ && handle_->fd >= 0) ::close(handle_->fd);
}

std::unique_ptr<AppendOnlyFile> AppendOnlyFile::Open(const std::string& path, bool create,
                                                     std::string* error) {
    // Never waits (a FIFO at the name would hold the open until a reader came) and follows no
    // link; only the user's own file of data is appended to.
    int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    if (create) flags |= O_CREAT | O_EXCL;
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    const char* refusal = nullptr;
    if (::fstat(fd, &info) != 0) {
        refusal = "无法查看";
    } else if (!S_ISREG(info.st_mode)) {
        refusal = "不是普通文件";
    } else if (info.st_uid != ::geteuid()) {
        refusal = "属于另一个用户";
    }
    if (refusal) {
        ::close(fd);
        if (error) *error = refusal;
        return nullptr;
    }
    auto handle = std::make_unique<Handle>();
    handle->fd = fd;
    return std::unique_ptr<AppendOnlyFile>(new AppendOnlyFile(std::move(handle)));
}

bool AppendOnlyFile::TryLock() {
    // flock belongs to this open file, not to the process: a second open in this process is
    // refused too, as a second copy of the program is.
    return ::flock(handle_->fd, LOCK_EX | LOCK_NB) == 0;
}

bool AppendOnlyFile::Append(std::string_view bytes) {
    ssize_t written;
    do {
        written = ::write(handle_->fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(bytes.size());
}

bool AppendOnlyFile::Sync() {
    return ::fdatasync(handle_->fd) == 0;
}

bool SyncFolderEntries(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace vantaro::platform
