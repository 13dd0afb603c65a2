#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/process.h"
#include "platform/system_message.h"
#include "platform/wide_text.h"
#include "platform/windows_command_line.h"

namespace vantaro::platform {

namespace {

// What a child ended by TerminateGroup reports, as a child killed by a signal does elsewhere
// (128 + SIGKILL), so that reports read the same on every system.
constexpr UINT kTerminatedExitCode = 137;

// Handles become inheritable only inside this lock and only for one CreateProcessW, so that a
// tool started by another thread at the same moment never inherits (and keeps open) a pipe end
// that belongs to this one.
std::mutex& SpawnMutex() {
    static std::mutex mutex;
    return mutex;
}

void CloseIfOpen(void*& handle) {
    if (handle) {
        ::CloseHandle(handle);
        handle = nullptr;
    }
}

std::string ErrorText(const std::string& what, DWORD code) {
    return what + ": " + SystemMessage(code);
}

// A job that ends every process in it when its last handle closes: the tool and whatever the
// tool started, even when this program itself goes away.
HANDLE CreateKillOnCloseJob() {
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

// The output pipe: a named pipe, because only its reading end can be read with a wait that also
// watches the tool (an anonymous pipe cannot). The writing end, the child's, stays synchronous.
bool CreateOutputPipe(HANDLE* readEnd, HANDLE* writeEnd, DWORD* code) {
    static std::atomic<unsigned long> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\vantaro-output-" +
                              std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++serial);
    constexpr DWORD kPipeBytes = 65536;
    *readEnd = ::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
        kPipeBytes, 0, nullptr);
    if (*readEnd == INVALID_HANDLE_VALUE) {
        *code = ::GetLastError();
        *readEnd = nullptr;
        return false;
    }
    *writeEnd = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (*writeEnd == INVALID_HANDLE_VALUE) {
        *code = ::GetLastError();
        ::CloseHandle(*readEnd);
        *readEnd = *writeEnd = nullptr;
        return false;
    }
    return true;
}

// Exactly these handles, and no other inheritable one this program holds at the moment (a file
// another thread is writing), go to the child: one that went along would stay open as long as
// the tool runs, and block that file's rename.
class InheritedHandles {
  public:
    explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        std::sort(handles_.begin(), handles_.end());
        handles_.erase(std::unique(handles_.begin(), handles_.end()), handles_.end());
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
        if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                         handles_.data(), handles_.size() * sizeof(HANDLE), nullptr,
                                         nullptr)) {
            ::DeleteProcThreadAttributeList(list);
            return;
        }
        list_ = list;
    }
    ~InheritedHandles() {
        if (list_) ::DeleteProcThreadAttributeList(list_);
    }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;
    // Null when the list could not be made.
    LPPROC_THREAD_ATTRIBUTE_LIST List() const { return list_; }

  private:
    std::vector<HANDLE> handles_;
    std::vector<char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Every writer has closed its end.
bool EndOfOutput(DWORD code) {
    return code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED;
}

// Once the tool has exited by itself, a helper it started that holds the output (Windows gives a
// child every inherited handle) may write for this long before the rest of the job is ended.
constexpr ULONGLONG kDrainAfterExitMs = 2000;
// Once the job has been ended the pipe closes at once. A process that cannot be ended must not
// keep the run waiting: Wine leaves a process that was still starting outside the end of its
// job, and one stuck while starting never ends. After this long the output counts as ended, and
// a stopped tool as ended by the stop.
constexpr ULONGLONG kEndedOutputLimitMs = 5000;
// How often the job is ended again while its output stays open: a process that was starting at
// the first end is ended once it runs.
constexpr ULONGLONG kEndAgainMs = 100;

}  // namespace

struct ChildProcess::OutputReader {
    HANDLE pipe = nullptr;
    HANDLE event = nullptr;
    // Set by a stop, so that a wait for output or for the tool's end sees it at once.
    HANDLE stopped = nullptr;
    OVERLAPPED overlapped{};
    bool pending = false;
    // What the last read brought, and how much of it has been handed on.
    std::vector<char> bytes;
    std::size_t filled = 0;
    std::size_t handedOn = 0;
    bool ended = false;
    ULONGLONG toolEndedAt = 0;  // 0: the tool still runs
    ULONGLONG jobEndedAt = 0;   // 0: the job has not been ended here
    ULONGLONG jobEndedLast = 0;

    ~OutputReader() {
        ClosePipe();
        if (event) ::CloseHandle(event);
        if (stopped) ::CloseHandle(stopped);
    }

    void ClosePipe() {
        StopPendingRead();
        if (pipe) ::CloseHandle(pipe);
        pipe = nullptr;
    }

    long HandOn(char* buffer, std::size_t capacity) {
        const std::size_t n = std::min(capacity, filled - handedOn);
        std::copy_n(bytes.data() + handedOn, n, buffer);
        handedOn += n;
        return static_cast<long>(n);
    }

    // The bytes of a pending read that finished, or that was cancelled (nothing then).
    void StopPendingRead() {
        if (!pending) return;
        ::CancelIoEx(pipe, &overlapped);
        DWORD read = 0;
        if (::GetOverlappedResult(pipe, &overlapped, &read, TRUE)) Took(read);
        pending = false;
    }

    void Took(DWORD read) {
        filled = read;
        handedOn = 0;
    }
};

std::unique_ptr<ChildProcess> ChildProcess::Spawn(const std::vector<std::string>& argv,
                                                  const SpawnOptions& options, std::string* error) {
    auto fail = [error](const std::string& text) -> std::unique_ptr<ChildProcess> {
        if (error) *error = text;
        return nullptr;
    };
    if (argv.empty() || argv[0].empty()) return fail("empty command");
    auto line = WindowsCommandLine(argv);
    if (!line) return fail(argv[0] + ": an argument cannot be passed on a command line");
    std::wstring commandLine = Widen(*line);
    const std::wstring folder = Widen(options.workingDirectory);

    auto reader = std::make_unique<OutputReader>();
    HANDLE outputWrite = nullptr;
    if (DWORD code = 0; !CreateOutputPipe(&reader->pipe, &outputWrite, &code)) {
        return fail(ErrorText("pipe", code));
    }
    reader->event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    reader->stopped = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!reader->event || !reader->stopped) {
        const DWORD code = ::GetLastError();
        ::CloseHandle(outputWrite);
        return fail(ErrorText("pipe", code));
    }
    HANDLE inputRead = nullptr, inputWrite = nullptr;
    if (options.inputPipe) {
        if (!::CreatePipe(&inputRead, &inputWrite, nullptr, 0)) {
            const DWORD code = ::GetLastError();
            ::CloseHandle(outputWrite);
            return fail(ErrorText("pipe", code));
        }
    } else {
        inputRead = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (inputRead == INVALID_HANDLE_VALUE) inputRead = nullptr;
    }
    HANDLE errors = outputWrite;
    if (options.discardErrors) {
        errors = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (errors == INVALID_HANDLE_VALUE) errors = nullptr;
    }
    // Each handle once: standard error is most often the output pipe itself, and a handle closed
    // twice below could be one that another thread has just been given under the same number.
    std::vector<HANDLE> passed = {outputWrite};
    if (inputRead) passed.push_back(inputRead);
    if (errors && errors != outputWrite) passed.push_back(errors);
    InheritedHandles inherited(passed);
    HANDLE job = CreateKillOnCloseJob();

    PROCESS_INFORMATION process{};
    DWORD code = 0;
    BOOL created = FALSE;
    {
        std::lock_guard lock(SpawnMutex());
        for (HANDLE handle : passed) {
            ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        startup.StartupInfo.wShowWindow = SW_HIDE;
        startup.StartupInfo.hStdInput = inputRead;
        startup.StartupInfo.hStdOutput = outputWrite;
        startup.StartupInfo.hStdError = errors;
        startup.lpAttributeList = inherited.List();
        // Suspended until it is in its job, so that nothing it starts can escape the job.
        DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT;
        if (startup.lpAttributeList) flags |= EXTENDED_STARTUPINFO_PRESENT;
        created = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags,
                                   nullptr, folder.empty() ? nullptr : folder.c_str(),
                                   &startup.StartupInfo, &process);
        code = ::GetLastError();
        // The child holds its own copies now; ours must go so that the pipe ends with the child.
        for (HANDLE handle : passed) ::CloseHandle(handle);
    }
    if (!created) {
        if (inputWrite) ::CloseHandle(inputWrite);
        if (job) ::CloseHandle(job);
        return fail(ErrorText(argv[0], code));
    }
    if (job && !::AssignProcessToJobObject(job, process.hProcess)) {
        ::CloseHandle(job);
        job = nullptr;
    }
    ::ResumeThread(process.hThread);
    ::CloseHandle(process.hThread);

    std::unique_ptr<ChildProcess> child(new ChildProcess);
    child->process_ = process.hProcess;
    child->job_ = job;
    child->output_ = std::move(reader);
    child->input_ = inputWrite;
    Enlist(child.get());
    return child;
}

ChildProcess::~ChildProcess() {
    Dismiss(this);
    // First the output, so that a tool blocked writing to it gets an error and can end.
    output_->ClosePipe();
    {
        std::lock_guard lock(mutex_);
        CloseIfOpen(input_);
    }
    if (process_) Wait();
    output_.reset();
    // Closing the job ends whatever the tool left running.
    CloseIfOpen(job_);
    CloseIfOpen(process_);
}

// The reader below follows the tool's end itself (its helpers get a moment, then the job is
// ended), so it never needs to hand the end back early: `untilExit` changes nothing here.
long ChildProcess::Read(char* buffer, std::size_t capacity, int timeoutMs, bool /*untilExit*/) {
    OutputReader& reader = *output_;
    if (reader.handedOn < reader.filled) return reader.HandOn(buffer, capacity);
    if (reader.ended) return 0;
    const ULONGLONG started = ::GetTickCount64();
    for (;;) {
        if (!reader.pending) {
            reader.bytes.resize(capacity);
            reader.Took(0);
            reader.overlapped = OVERLAPPED{};
            reader.overlapped.hEvent = reader.event;
            ::ResetEvent(reader.event);
            DWORD read = 0;
            if (::ReadFile(reader.pipe, reader.bytes.data(), static_cast<DWORD>(capacity), &read,
                           &reader.overlapped)) {
                reader.Took(read);
                if (read > 0) return reader.HandOn(buffer, capacity);
                continue;
            }
            const DWORD code = ::GetLastError();
            if (EndOfOutput(code)) {
                reader.ended = true;
                return 0;
            }
            if (code != ERROR_IO_PENDING) return -1;
            reader.pending = true;
        }

        const ULONGLONG now = ::GetTickCount64();
        if (!reader.toolEndedAt && ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
            reader.toolEndedAt = now;
        }
        const bool stopAsked = ::WaitForSingleObject(reader.stopped, 0) == WAIT_OBJECT_0;
        // A stop ends the tool and what it started at once. A tool that exited by itself leaves
        // its helpers a moment to finish writing.
        if (!reader.jobEndedAt &&
            (stopAsked || (reader.toolEndedAt && now - reader.toolEndedAt >= kDrainAfterExitMs))) {
            reader.jobEndedAt = now;
        }
        if (reader.jobEndedAt) {
            if (now - reader.jobEndedAt >= kEndedOutputLimitMs) {
                reader.StopPendingRead();
                reader.ended = true;
                return reader.HandOn(buffer, capacity);
            }
            if (reader.jobEndedLast == 0 || now - reader.jobEndedLast >= kEndAgainMs) {
                reader.jobEndedLast = now;
                if (job_) ::TerminateJobObject(job_, kTerminatedExitCode);
                if (!reader.toolEndedAt) ::TerminateProcess(process_, kTerminatedExitCode);
            }
        }

        ULONGLONG waitMs = INFINITE;
        if (timeoutMs >= 0) {
            const ULONGLONG limit = started + static_cast<ULONGLONG>(timeoutMs);
            if (now >= limit) return kReadTimedOut;
            waitMs = limit - now;
        }
        if (reader.toolEndedAt && !reader.jobEndedAt) {
            waitMs = std::min(waitMs, reader.toolEndedAt + kDrainAfterExitMs - now);
        }
        if (reader.jobEndedAt) waitMs = std::min(waitMs, kEndAgainMs);
        // The output first: what the tool wrote is read before its end is looked at.
        HANDLE waited[3] = {reader.event};
        DWORD count = 1;
        if (!reader.toolEndedAt) waited[count++] = process_;
        if (!stopAsked) waited[count++] = reader.stopped;
        const DWORD woken =
            ::WaitForMultipleObjects(count, waited, FALSE, static_cast<DWORD>(waitMs));
        if (woken == WAIT_OBJECT_0) {
            reader.pending = false;
            DWORD read = 0;
            if (::GetOverlappedResult(reader.pipe, &reader.overlapped, &read, FALSE)) {
                reader.Took(read);
                if (read > 0) return reader.HandOn(buffer, capacity);
                continue;
            }
            if (EndOfOutput(::GetLastError())) {
                reader.ended = true;
                return 0;
            }
            return -1;
        }
        if (woken == WAIT_FAILED) return -1;
        // The tool ended, a stop came or a limit passed: all are looked at above.
    }
}

bool ChildProcess::WriteInput(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!input_) return false;
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

void ChildProcess::CloseInput() {
    std::lock_guard lock(mutex_);
    CloseIfOpen(input_);
}

int ChildProcess::Wait() {
    const HANDLE waited[] = {process_, output_->stopped};
    if (::WaitForMultipleObjects(2, waited, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 &&
        ::WaitForSingleObject(process_, static_cast<DWORD>(kEndedOutputLimitMs)) == WAIT_TIMEOUT) {
        // Stopped, and still not gone: Wine cannot end a process stuck while it starts. It
        // counts as ended by the stop rather than holding its caller for ever.
        ::TerminateProcess(process_, kTerminatedExitCode);
    }
    std::lock_guard lock(mutex_);
    if (!reaped_) {
        DWORD code = 0;
        const bool ended = ::GetExitCodeProcess(process_, &code) && code != STILL_ACTIVE;
        exitCode_ = ended ? static_cast<int>(code) : static_cast<int>(kTerminatedExitCode);
        reaped_ = true;
    }
    return exitCode_;
}

void ChildProcess::TerminateGroup() {
    std::lock_guard lock(mutex_);
    if (reaped_) return;
    // A child that has exited by itself was not ended; its job may still hold its helpers.
    if (::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) terminated_ = true;
    ::SetEvent(output_->stopped);
    if (job_) {
        ::TerminateJobObject(job_, kTerminatedExitCode);
    } else {
        ::TerminateProcess(process_, kTerminatedExitCode);
    }
}

void ChildProcess::StartGuardian() {
    // Nothing to make: each child's kill-on-close job ends its whole tree when the program's
    // handles close, which the system does however the program ends.
}

long ChildProcess::Pid() const {
    return process_ ? static_cast<long>(::GetProcessId(static_cast<HANDLE>(process_))) : -1;
}

}  // namespace vantaro::platform
