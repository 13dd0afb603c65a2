#include "recorder/recorder_shell.h"

#include "platform/process.h"
#include "platform/process_tree.h"

namespace vantaro::recorder {

RecorderShell::RecorderShell(OutputHandler handler) : handler_(std::move(handler)) {}

RecorderShell::~RecorderShell() {
    Close();
}

bool RecorderShell::Start(const RecorderShellOptions& options) {
    {
        std::lock_guard lock(mutex_);
        if (child_ && !outputEnded_) return true;
    }
    // A shell whose output has ended (it was told to exit) is replaced by a fresh one.
    Close();

    platform::SpawnOptions spawn;
    spawn.inputPipe = true;
    spawn.workingDirectory = options.workingDirectory;
    std::string error;
    auto child = platform::ChildProcess::Spawn(options.shellArgv, spawn, &error);
    if (!child) {
        handler_({true, options.banner + "\n\n无法启动命令行：" + error + "\n"});
        return false;
    }
    std::lock_guard lock(mutex_);
    child_ = std::move(child);
    outputEnded_ = false;
    reader_ = std::thread(&RecorderShell::ReadOutput, this, options.banner);
    return true;
}

bool RecorderShell::Running() const {
    std::lock_guard lock(mutex_);
    return child_ && !outputEnded_;
}

bool RecorderShell::Busy() const {
    std::lock_guard lock(mutex_);
    return child_ && !outputEnded_ && platform::HasChildProcesses(child_->Pid());
}

bool RecorderShell::Send(std::string_view text) {
    std::string line(text);
    line += ShellLineEnd();
    std::lock_guard lock(mutex_);
    return child_ && child_->WriteInput(line);
}

ShellEnding RecorderShell::Close(std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    if (!child_) return {};
    // With its input at an end, the shell exits as soon as the tool it runs has: the end of
    // its output then tells that the file is finished.
    if (!outputEnded_) child_->WriteInput("q" + std::string(ShellLineEnd()));
    child_->CloseInput();
    bool endedByItself = outputEndedChanged_.wait_for(lock, grace, [this] { return outputEnded_; });
    if (!endedByItself) child_->TerminateGroup();
    lock.unlock();
    return Reap(endedByItself);
}

ShellEnding RecorderShell::Reap(bool endedByItself) {
    // The reader ends once the output has: by itself, or because the group was ended.
    if (reader_.joinable()) reader_.join();
    std::unique_ptr<platform::ChildProcess> child;
    {
        std::lock_guard lock(mutex_);
        child.swap(child_);
    }
    ShellEnding ending;
    ending.endedByItself = endedByItself;
    ending.exitCode = child->Wait();
    return ending;
}

void RecorderShell::ReadOutput(std::string banner) {
    platform::ChildProcess* child;
    {
        std::lock_guard lock(mutex_);
        child = child_.get();
    }
    handler_({true, banner + "\n\n"});
    ConsoleFeed feed;
    char buffer[kReadSize];
    for (long n; (n = child->Read(buffer, sizeof buffer)) > 0;) {
        auto update = feed.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        if (update.clear || !update.text.empty()) handler_(update);
    }
    if (auto rest = feed.Finish(); !rest.text.empty()) handler_(rest);
    std::lock_guard lock(mutex_);
    outputEnded_ = true;
    outputEndedChanged_.notify_all();
}

}  // namespace vantaro::recorder
