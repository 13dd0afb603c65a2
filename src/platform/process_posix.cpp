#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vantaro::platform {

namespace {

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Spawn(const std::vector<std::string>& argv,
                                                  const SpawnOptions& options, std::string* error) {
    auto fail = [error](const std::string& what, int code) -> std::unique_ptr<ChildProcess> {
        if (error) *error = what + ": " + std::strerror(code);
        return nullptr;
    };
    if (argv.empty() || argv[0].empty()) {
        if (error) *error = "empty command";
        return nullptr;
    }
    // Close-on-exec on our ends, so that a tool started by another thread at the same moment
    // never inherits them and keeps this pipe open.
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return fail("pipe", errno);
    int input[2] = {-1, -1};
    if (options.inputPipe && ::pipe2(input, O_CLOEXEC) != 0) {
        int code = errno;
        ::close(output[0]);
        ::close(output[1]);
        return fail("pipe", code);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.inputPipe) {
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (options.discardErrors) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    }
    if (!options.workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    int code = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output[1]);
    if (input[0] >= 0) ::close(input[0]);
    if (code != 0) {
        ::close(output[0]);
        if (input[1] >= 0) ::close(input[1]);
        return fail(argv[0], code);
    }
    std::unique_ptr<ChildProcess> child(new ChildProcess);
    child->pid_ = pid;
    child->outputFd_ = output[0];
    child->inputFd_ = input[1];
    Enlist(child.get());
    return child;
}

ChildProcess::~ChildProcess() {
    Dismiss(this);
    CloseIfOpen(outputFd_);
    {
        std::lock_guard lock(mutex_);
        CloseIfOpen(inputFd_);
    }
    if (pid_ > 0) Wait();
}

long ChildProcess::Read(char* buffer, std::size_t capacity, int timeoutMs) {
    if (timeoutMs >= 0) {
        // A blocking wait with a limit, not a polling loop: the thread sleeps until output
        // comes or the limit passes.
        pollfd ready{outputFd_, POLLIN, 0};
        for (;;) {
            int n = ::poll(&ready, 1, timeoutMs);
            if (n > 0) break;
            if (n == 0) return kReadTimedOut;
            if (errno != EINTR) return -1;
        }
    }
    for (;;) {
        ssize_t n = ::read(outputFd_, buffer, capacity);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -1;
    }
}

bool ChildProcess::WriteInput(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (inputFd_ < 0) return false;
    while (!text.empty()) {
        // A reader that has gone away gives EPIPE: the programs ignore SIGPIPE.
        ssize_t n = ::write(inputFd_, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void ChildProcess::CloseInput() {
    std::lock_guard lock(mutex_);
    CloseIfOpen(inputFd_);
}

int ChildProcess::Wait() {
    {
        std::lock_guard lock(mutex_);
        if (reaped_) return exitCode_;
    }
    // Wait without reaping first: while the child is unreaped its process group id cannot be
    // reused, so TerminateGroup can never hit a stranger's processes.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    std::lock_guard lock(mutex_);
    if (reaped_) return exitCode_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        exitCode_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        exitCode_ = 128 + WTERMSIG(status);
    }
    reaped_ = true;
    return exitCode_;
}

void ChildProcess::TerminateGroup() {
    std::lock_guard lock(mutex_);
    if (reaped_) return;  // its group id may belong to someone else by now
    terminated_ = true;
    ::kill(-pid_, SIGKILL);
}

long ChildProcess::Pid() const {
    return pid_;
}

}  // namespace vantaro::platform
