#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "recorder/console_feed.h"
#include "recorder/recorder_page.h"
#include "recorder/system_shell.h"

namespace vantaro::platform {
class ChildProcess;
}

namespace vantaro::recorder {

struct RecorderShellOptions {
    std::vector<std::string> shellArgv = SystemShellArgv();
    std::string banner = std::string(kRecorderBanner);
    std::string workingDirectory;  // empty: the program's current folder
};

// How the shell ended when it was closed.
struct ShellEnding {
    bool endedByItself = false;  // false: the grace ran out and its process group was ended
    int exitCode = -1;           // the shell's, which is the last command's: the tool's after "q"
};

// The long-lived shell behind the recording page. Recordings are typed into its input and
// stopped with "q", which the tool reads as its quit key and answers by finishing the file. A
// reader thread hands everything the shell prints to the output handler, banner first.
class RecorderShell {
  public:
    // The handler runs on the reader thread (and on the caller's when the shell cannot start).
    // It must never wait for the thread that calls Close, which waits for the reader.
    using OutputHandler = std::function<void(const ConsoleUpdate&)>;
    static constexpr std::size_t kReadSize = 260;
    static constexpr std::chrono::seconds kCloseGrace{5};

    explicit RecorderShell(OutputHandler handler);
    // Closes the shell as Close does, so that no recording outlives its owner.
    ~RecorderShell();
    RecorderShell(const RecorderShell&) = delete;
    RecorderShell& operator=(const RecorderShell&) = delete;

    // Starts the shell. One shell at a time: while one runs it is kept, with whatever recording
    // it has, and nothing else happens. False when the shell cannot be started; the banner and
    // the reason then reach the handler.
    bool Start(const RecorderShellOptions& options = {});
    // True from Start until the shell's output has ended.
    bool Running() const;
    // True while the shell runs a command it was sent (a recording), as far as the system can
    // tell.
    bool Busy() const;
    // Writes the text and a newline to the shell's input; false when no shell takes it.
    bool Send(std::string_view text);
    // Sends "q", so that a recording finishes its file, and ends the shell's input; waits up to
    // the grace for the shell and the tool to end, then ends the shell's whole process group.
    // Returns how it ended; does nothing without a shell.
    ShellEnding Close(std::chrono::milliseconds grace = kCloseGrace);

  private:
    void ReadOutput(std::string banner);
    ShellEnding Reap(bool endedByItself);

    OutputHandler handler_;
    mutable std::mutex mutex_;  // guards child_ and outputEnded_
    std::condition_variable outputEndedChanged_;
    std::unique_ptr<platform::ChildProcess> child_;
    bool outputEnded_ = false;
    std::thread reader_;
};

}  // namespace vantaro::recorder
