#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vantaro::platform {

struct SpawnOptions {
    // A pipe to the child's standard input instead of /dev/null (tools that must read "q").
    bool inputPipe = false;
    // Empty: the program's current folder.
    std::string workingDirectory;
    // Standard error to the null device instead of the pipe: the pipe carries standard output
    // alone (for programs whose diagnostics are chatter).
    bool discardErrors = false;
    // The caller waits for the child's end on the thread that starts it, so the thread outlives
    // the child (a run from start to exit in one call): the child is then started from that
    // thread itself, without handing the start to a spawning thread and back.
    bool waitedOnCallingThread = false;
};

// One child process started from an argument vector, never through a shell. Its standard output
// and standard error share one pipe, and it leads a process group of its own (a job object on
// Windows) so that ending it also ends whatever it started. It and what it started end with the
// program, however the program ends: on Linux the child by a parent-death signal and its group
// by the program's guardian process, on Windows by a kill-on-close job.
class ChildProcess {
  public:
    // argv[0] is the program's path (or a name looked up on PATH). Returns null and fills error
    // when the pipe or the process cannot be created.
    static std::unique_ptr<ChildProcess> Spawn(const std::vector<std::string>& argv,
                                               const SpawnOptions& options, std::string* error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Blocks until output is available; returns the number of bytes read, 0 at the end of the
    // output (every writer has closed the pipe), -1 on a read error, and kReadTimedOut when a
    // timeout (milliseconds, negative for none) passed without any output. With `untilExit`, it
    // returns kChildExited once the child itself has exited and no output is waiting: something
    // the child left running may hold the pipe open for as long as it likes.
    static constexpr long kReadTimedOut = -2;
    static constexpr long kChildExited = -3;
    long Read(char* buffer, std::size_t capacity, int timeoutMs = -1, bool untilExit = false);
    // Writes to the input pipe; false when there is none or it is closed.
    bool WriteInput(std::string_view text);
    void CloseInput();

    // Blocks until the child has exited and returns its exit code (128 + signal when a signal
    // ended it). Safe to call more than once.
    int Wait();
    // Ends the child's whole process group. Safe from any thread, also after the child exited:
    // then only what it left running is ended, and the child does not count as terminated.
    void TerminateGroup();
    bool WasTerminated() const;
    // The system's number for the child (its process id).
    long Pid() const;

    // Ends the process group of every child this program has started and not yet reaped, from
    // any thread: a signal that ends the program must leave no tool behind, whoever started it.
    static void TerminateAll();

    // Makes what ends every child's group when the program ends (on Linux a guardian process,
    // a copy of the program that keeps its memory as it was): the programs call it first thing,
    // while they are small and before they have a thread or a signal handler of their own;
    // otherwise the first start makes it.
    static void StartGuardian();

  private:
    ChildProcess() = default;
    // Each system's Spawn enlists the child it made; the destructor lets it go (process.cpp).
    static void Enlist(ChildProcess* child);
    static void Dismiss(ChildProcess* child);
#ifdef _WIN32
    void* process_ = nullptr;  // HANDLEs
    void* job_ = nullptr;
    void* input_ = nullptr;
    // The reading end of the output pipe, read with overlapped reads so that a wait for output
    // also sees the tool end (process_windows.cpp).
    struct OutputReader;
    std::unique_ptr<OutputReader> output_;
#else
    int pid_ = -1;
    int outputFd_ = -1;
    int inputFd_ = -1;
    int exitFd_ = -1;  // readable once the child has exited (a pidfd); -1 where there is none
#endif
    mutable std::mutex mutex_;  // guards reaped_, terminated_, exitCode_ and the input end
    bool reaped_ = false;
    bool terminated_ = false;
    int exitCode_ = -1;
};

}  // namespace vantaro::platform
