#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/process.h"

extern char** environ;

namespace vantaro::platform {

namespace {

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Moves an end that took the number of a standard stream (a program started with one of them
// closed) above them: the child's duplication onto 0, 1 and 2 would overwrite it, or keep it
// close-on-exec when it is already in place.
void AboveStandardStreams(int& fd) {
    if (fd < 0 || fd > STDERR_FILENO) return;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    fd = moved;
}

// The stack a spawning thread lends the children it starts (StartChild): each child runs on it
// from its start to its exec, while the thread that lent it sleeps.
constexpr std::size_t kChildStackSize = 256 * 1024;
thread_local char* childStackTop = nullptr;

// Runs `work` on a spawning thread: one of a few threads that live as long as the program. A
// child's parent-death signal follows the thread that started it, not the process: a thread
// that ends before its child (a recorder page closed while the shell records) must not take the
// child along with it. Several spawning threads, so that children asked for side by side start
// side by side; one is added when every one is busy, up to a few per processor. False (errno
// set) when not even one thread could be made.
bool OnSpawningThread(const std::function<void()>& work) {
    struct Job {
        const std::function<void()>* work;
        std::condition_variable finished;
        bool done = false;
    };
    struct Pool {
        std::mutex mutex;
        std::condition_variable queued;
        std::deque<Job*> jobs;
        std::size_t threads = 0;
        std::size_t idle = 0;
    };
    // Never destroyed: the threads wait on it until the program's very end.
    static Pool* pool = new Pool;
    static const std::size_t most = std::max(8U, 2 * std::thread::hardware_concurrency());
    auto serve = [] {
        std::vector<char> stack(kChildStackSize);
        childStackTop = stack.data() + stack.size();
        std::unique_lock lock(pool->mutex);
        for (;;) {
            ++pool->idle;
            pool->queued.wait(lock, [] { return !pool->jobs.empty(); });
            --pool->idle;
            Job* job = pool->jobs.front();
            pool->jobs.pop_front();
            lock.unlock();
            (*job->work)();
            lock.lock();
            job->done = true;
            // Under the lock: the job lives on its asker's stack, gone once it sees `done`.
            job->finished.notify_one();
        }
    };
    Job job{&work, {}, false};
    std::unique_lock lock(pool->mutex);
    pool->jobs.push_back(&job);
    if (pool->jobs.size() > pool->idle && pool->threads < most) {
        // Every signal blocked, so that the handlers and the signal thread of the programs get
        // them, never a spawning thread (nor, until it resets them, a child).
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        try {
            std::thread(serve).detach();
            ++pool->threads;
        } catch (const std::system_error&) {
            // The threads there are will do; with none at all, nothing can be started.
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (pool->threads == 0) {
            pool->jobs.pop_back();
            errno = EAGAIN;
            return false;
        }
    }
    pool->queued.notify_one();
    job.finished.wait(lock, [&job] { return job.done; });
    return true;
}

// Where a name without a slash is looked for, in order, as execvp would: the parent works this
// out, because between the start of the child and its exec nothing may be allocated.
std::vector<std::string> ProgramCandidates(const std::string& name) {
    if (name.find('/') != std::string::npos) return {name};
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/bin:/usr/bin";
    std::vector<std::string> candidates;
    for (std::size_t start = 0;;) {
        const auto end = folders.find(':', start);
        std::string folder = folders.substr(start, end - start);
        candidates.push_back((folder.empty() ? std::string(".") : folder) + "/" + name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return candidates;
}

// The signals whose handling the programs change (SIGPIPE ignored, the stop signals caught or
// blocked). An ignored signal stays ignored across exec, so the child puts these back; it
// leaves alone the rest, which nobody touched.
constexpr int kSignalsTheProgramChanges[] = {SIGPIPE, SIGINT, SIGTERM, SIGHUP};

// The null device, opened once for every child's standard input (and standard error where it is
// discarded): a child that opened it itself would pay an open per start.
int NullDevice() {
    static const int fd = [] {
        int opened = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        AboveStandardStreams(opened);
        return opened;
    }();
    return fd;
}

// Everything the child needs between its start and its exec, made ready by the parent: the child
// runs in the parent's memory and may not allocate, take a lock or touch what another thread may
// be changing.
struct ChildSetup {
    pid_t parent;
    int input;
    int output;
    int errors;
    const char* workingDirectory;  // null: unchanged
    const std::vector<std::string>* candidates;
    char* const* args;
    char* const* environment;
    // Written by the child when it cannot become the tool (the errno of the step that failed);
    // read by the parent once the child has exec'd or ended, which is when the start returns.
    int failure;
};

// The child, from its start to its exec, on a stack of its own in the parent's memory (the
// thread that started it sleeps until the exec or the child's end). Only system calls: no
// allocation, no lock, and no sanitizer bookkeeping, which would take this foreign stack for
// the spawning thread's own.
__attribute__((no_sanitize("address", "undefined"))) int BecomeTool(void* argument) {
    ChildSetup& setup = *static_cast<ChildSetup*>(argument);
    ::setpgid(0, 0);
    // The tool ends with the program, however the program ends; a program that died before
    // this line left it to init already, and then it must not start.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        setup.failure = errno;
        ::_exit(127);
    }
    if (::getppid() != setup.parent) ::_exit(127);
    // The starting thread blocks every signal, so nothing of the program's runs here before
    // these are back to their defaults.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal : kSignalsTheProgramChanges) ::sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    if (::dup2(setup.input, STDIN_FILENO) < 0 || ::dup2(setup.output, STDOUT_FILENO) < 0 ||
        ::dup2(setup.errors, STDERR_FILENO) < 0) {
        setup.failure = errno;
        ::_exit(127);
    }
    // The tool gets its three ends and nothing else, also of what a library opened without
    // close-on-exec.
    ::syscall(SYS_close_range, 3U, ~0U, 0U);
    if (setup.workingDirectory && ::chdir(setup.workingDirectory) != 0) {
        setup.failure = errno;
        ::_exit(127);
    }

    int code = ENOENT;
    for (const auto& candidate : *setup.candidates) {
        ::execve(candidate.c_str(), setup.args, setup.environment);
        // As execvp: a folder that does not hold it, or that may not be searched, is passed
        // over; a program found but refused is the answer.
        if (errno == EACCES) {
            code = EACCES;
        } else if (errno != ENOENT && errno != ENOTDIR) {
            code = errno;
            break;
        }
    }
    setup.failure = code;
    ::_exit(127);
}

// Runs a start on the calling thread, for a child the thread waits for: with every signal blocked
// for the moment of the clone, as a spawning thread has them, and a child stack of the thread's.
void OnCallingThread(const std::function<void()>& work) {
    thread_local std::vector<char> stack(kChildStackSize);
    childStackTop = stack.data() + stack.size();
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    work();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Starts the child that becomes the tool, sharing this program's memory instead of copying it
// (a large program's page tables made every start slow): the calling thread sleeps until the
// child has exec'd or ended. Runs on a spawning thread, or on a thread that waits for the child.
// The child's pidfd comes with it where the kernel gives one.
pid_t StartChild(ChildSetup& setup, int* exitFd) {
    static std::atomic<bool> pidfdWithClone{true};
    *exitFd = -1;
    const int flags = CLONE_VM | CLONE_VFORK | SIGCHLD;
    if (pidfdWithClone) {
        const pid_t pid = ::clone(BecomeTool, childStackTop, flags | CLONE_PIDFD, &setup, exitFd);
        if (pid >= 0 || errno != EINVAL) return pid;
        // A kernel older than pidfds: the exit is then watched by pidfd_open, or not at all.
        pidfdWithClone = false;
        *exitFd = -1;
    }
    const pid_t pid = ::clone(BecomeTool, childStackTop, flags, &setup);
    if (pid > 0) *exitFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return pid;
}

// The guardian of the program's children: a copy of the program (no exec) that outlives the
// program only to end the process group of every child still running when the program is gone,
// however it went. A child's parent-death signal ends the child alone; what the child started (a
// tool's helper, the commands of a shell) lives in its group and would be left running, holding
// files open. The program tells the guardian each group as the child starts, and again before
// the child is reaped (after that, its number may be someone else's), on a socket whose other end
// only the program holds: when the program is gone, the guardian reads the socket's end. One
// process for all children, told by a message rather than made anew for each start, so that a
// start costs what it cost.
//
// One message: a group to end with the program (positive) or no longer (negative).
using GuardianMessage = std::int32_t;
// How many groups the guardian keeps; a child beyond them still ends with the program, its
// group's other members do not. Held in the guardian's copy alone (untouched pages here).
constexpr std::size_t kGuardedGroups = 1 << 16;
pid_t guardedGroups[kGuardedGroups];

// Safe calls only, as in a child: the copy has the program's locks as the other threads held them.
[[noreturn]] void Guard(int end) {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
    // It must hold nothing of the program's but its end of the socket: a pipe end would keep a
    // tool's output from ever ending, a folder from being removed.
    const unsigned keep = static_cast<unsigned>(end);
    if ((keep > 0 && ::syscall(SYS_close_range, 0U, keep - 1, 0U) != 0) ||
        ::syscall(SYS_close_range, keep + 1, ~0U, 0U) != 0) {
        for (int fd = 0; fd < 65536; ++fd) {
            if (fd != end) ::close(fd);
        }
    }
    // A group of its own: a signal to the program's group (Ctrl+C in a terminal) is not for it.
    ::setpgid(0, 0);
    ::prctl(PR_SET_NAME, "vantaro-guard");
    if (::chdir("/") != 0) {
        // The folder it was started in stays in use; nothing more.
    }
    std::size_t count = 0;
    for (;;) {
        GuardianMessage group = 0;
        const ssize_t n = ::recv(end, &group, sizeof group, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the program is gone
        if (n != sizeof group || group == 0) continue;
        if (group > 0) {
            if (count < kGuardedGroups) guardedGroups[count++] = group;
            continue;
        }
        for (std::size_t i = count; i-- > 0;) {
            if (guardedGroups[i] == -group) {
                guardedGroups[i] = guardedGroups[--count];
                break;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) ::kill(-guardedGroups[i], SIGKILL);
    ::_exit(0);
}

// The program's end of the guardian's socket, or -1 when there is no guardian (then a child
// still ends with the program, what it started may not). The guardian keeps the memory the
// program had when it was made, page by page as the program changes it, so the programs make it
// first thing (StartGuardian), while they are small; a program that did not is given one at its
// first start.
std::once_flag guardianMade;
int guardianEnd = -1;

// `early`: called before the program has a thread or a signal handler of its own, when the copy
// may be made right here; otherwise it is made on a spawning thread, which has every signal
// blocked, so that none of the program's handlers runs in the copy. The program's own threads
// never block a signal for it: one that comes meanwhile is not held back.
void MakeGuardian(bool early) {
    std::call_once(guardianMade, [early] {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
        // The guardian is the child of a copy that ends at once, so that it is left to whoever
        // adopts orphans: it is none of the program's children, which the program (and whoever
        // watches it) counts and waits for.
        pid_t middle = -1;
        const std::function<void()> copy = [&] {
            middle = ::fork();
            if (middle == 0) {
                if (::fork() == 0) {
                    ::close(ends[0]);
                    Guard(ends[1]);
                }
                ::_exit(0);
            }
        };
        if (early) {
            copy();
        } else if (!OnSpawningThread(copy)) {
            middle = -1;
        }
        ::close(ends[1]);
        if (middle < 0) {
            ::close(ends[0]);
            return;
        }
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        AboveStandardStreams(ends[0]);
        guardianEnd = ends[0];
    });
}

void TellGuardian(GuardianMessage group) {
    MakeGuardian(false);
    const int end = guardianEnd;
    if (end < 0) return;
    // A guardian that has gone away is a failed send, not a signal that ends the program.
    while (::send(end, &group, sizeof group, MSG_NOSIGNAL) < 0 && errno == EINTR) {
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
    // Close-on-exec on every end, so that a tool started at the same moment never inherits
    // them and keeps this pipe open; the child's own ends are duplicated onto 0, 1 and 2.
    const int null = NullDevice();
    if (null < 0) return fail("/dev/null", errno);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return fail("pipe", errno);
    int input[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* fd : {&output[0], &output[1], &input[0], &input[1]}) CloseIfOpen(*fd);
    };
    if (options.inputPipe && ::pipe2(input, O_CLOEXEC) != 0) {
        const int code = errno;
        closeAll();
        return fail("pipe", code);
    }
    for (int* fd : {&output[0], &output[1], &input[0], &input[1]}) AboveStandardStreams(*fd);
    if (output[1] < 0 || (options.inputPipe && input[0] < 0)) {
        const int code = errno;
        closeAll();
        return fail("pipe", code);
    }

    const std::vector<std::string> candidates = ProgramCandidates(argv[0]);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ChildSetup setup{::getpid(),
                     input[0] >= 0 ? input[0] : null,
                     output[1],
                     options.discardErrors ? null : output[1],
                     options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str(),
                     &candidates,
                     args.data(),
                     environ,
                     0};

    pid_t pid = -1;
    int startError = 0;
    int exitFd = -1;
    const std::function<void()> start = [&] {
        pid = StartChild(setup, &exitFd);
        if (pid < 0) startError = errno;
    };
    if (options.waitedOnCallingThread) {
        OnCallingThread(start);
    } else if (!OnSpawningThread(start)) {
        startError = errno;
    }
    if (pid < 0) {
        closeAll();
        return fail("clone", startError);
    }
    // The child has exec'd or ended by now, so it already leads its group: a stop asked from
    // here on finds the group. Before the exec, a failure left its errno.
    CloseIfOpen(output[1]);
    CloseIfOpen(input[0]);
    if (setup.failure != 0) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        CloseIfOpen(exitFd);
        closeAll();
        return fail(argv[0], setup.failure);
    }
    TellGuardian(pid);
    std::unique_ptr<ChildProcess> child(new ChildProcess);
    child->pid_ = pid;
    child->outputFd_ = output[0];
    child->inputFd_ = input[1];
    // Tells Read when the child has exited while something it left behind holds the pipe; on
    // a kernel without it, Read waits for the pipe alone.
    child->exitFd_ = exitFd;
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
    CloseIfOpen(exitFd_);
}

long ChildProcess::Read(char* buffer, std::size_t capacity, int timeoutMs, bool untilExit) {
    const bool watchExit = untilExit && exitFd_ >= 0;
    if (timeoutMs >= 0 || watchExit) {
        // A blocking wait with a limit, not a polling loop: the thread sleeps until output
        // comes, the child exits or the limit passes.
        pollfd ready[2] = {{outputFd_, POLLIN, 0}, {exitFd_, POLLIN, 0}};
        for (;;) {
            int n = ::poll(ready, watchExit ? 2 : 1, timeoutMs);
            if (n > 0) break;
            if (n == 0) return kReadTimedOut;
            if (errno != EINTR) return -1;
        }
        // Output that is waiting is read first: the exit counts once the pipe is quiet.
        if (ready[0].revents == 0) return kChildExited;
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
    // Unreaped, the child's group number is still its own: the guardian lets it go first.
    TellGuardian(-pid_);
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
    // A child that has exited by itself was not ended: only what it left running is.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == 0) {
        terminated_ = true;
    }
    ::kill(-pid_, SIGKILL);
}

void ChildProcess::StartGuardian() {
    MakeGuardian(true);
}

long ChildProcess::Pid() const {
    return pid_;
}

}  // namespace vantaro::platform
