#include "core/tool_runner.h"

#include <algorithm>
#include <chrono>

#include "core/output_chunker.h"
#include "platform/process.h"

namespace vantaro::core {

namespace {

// How long the output of a tool that has exited is still read while its helpers hold the pipe.
constexpr std::chrono::milliseconds kDrainAfterExit{1000};

}  // namespace

RunResult ToolRunner::Run(const std::vector<std::string>& argv, const ChunkHandler& onChunk,
                          const std::function<bool()>& cancelled, const ChunkHandler& onRead,
                          int row, const std::function<bool(std::string_view)>& replaceable) {
    RunResult result;
    unsigned long long id = 0;
    {
        std::lock_guard lock(mutex_);
        id = ++nextRun_;
        live_.emplace(id, LiveRun{nullptr, row, false});
    }
    // This call waits for the tool's end, so the tool may start from this thread.
    platform::SpawnOptions options;
    options.waitedOnCallingThread = true;
    auto child = platform::ChildProcess::Spawn(argv, options, &result.error);
    if (!child) {
        std::lock_guard lock(mutex_);
        live_.erase(id);
        return result;
    }
    result.started = true;
    {
        std::lock_guard lock(mutex_);
        LiveRun& run = live_.at(id);
        run.child = child.get();
        if (run.stopAsked || (cancelled && cancelled())) child->TerminateGroup();
    }

    OutputChunker chunker(
        [&onChunk](std::string_view chunk) {
            if (onChunk) onChunk(chunk);
        },
        replaceable);
    char buffer[OutputChunker::kChunkLimit];
    const int limit = stallSeconds_.load();
    const int timeoutMs = limit > 0 ? limit * 1000 : -1;
    bool stalled = false;
    // Once the tool itself has exited, a helper it left behind may hold the pipe open for any
    // length of time: its last words are read for a short while, then the rest of its group
    // is ended, and the row is judged by the tool's own exit.
    bool exited = false;
    bool leftoversEnded = false;
    std::chrono::steady_clock::time_point drainEnd;
    for (long n;;) {
        int waitMs = stalled ? -1 : timeoutMs;
        if (exited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                drainEnd - std::chrono::steady_clock::now());
            waitMs = static_cast<int>(std::max<long long>(0, left.count()));
        }
        n = child->Read(buffer, sizeof buffer, waitMs, !exited);
        if (n == platform::ChildProcess::kChildExited) {
            exited = true;
            drainEnd = std::chrono::steady_clock::now() + kDrainAfterExit;
            continue;
        }
        if (n == platform::ChildProcess::kReadTimedOut) {
            if (exited) {
                // A writer outside the group (it left the group on purpose) is not waited for.
                if (leftoversEnded) break;
                leftoversEnded = true;
                child->TerminateGroup();
                drainEnd = std::chrono::steady_clock::now() + kDrainAfterExit;
                continue;
            }
            // Ended as a stop would end it; the rest of its output is still read.
            stalled = true;
            result.silentSeconds = limit;
            child->TerminateGroup();
            continue;
        }
        if (n <= 0) break;
        const std::string_view read(buffer, static_cast<std::size_t>(n));
        if (onRead) onRead(read);
        chunker.Feed(read);
    }
    chunker.Finish();
    result.exitCode = child->Wait();

    std::lock_guard lock(mutex_);
    live_.erase(id);
    result.stalled = stalled;
    result.terminated = child->WasTerminated() && !stalled;
    return result;
}

void ToolRunner::Stop(LiveRun& run) {
    if (run.child) {
        run.child->TerminateGroup();
    } else {
        run.stopAsked = true;
    }
}

void ToolRunner::Terminate() {
    std::lock_guard lock(mutex_);
    for (auto& entry : live_) Stop(entry.second);
}

void ToolRunner::TerminateRows(const std::function<bool(int row)>& which) {
    std::lock_guard lock(mutex_);
    for (auto& entry : live_) {
        if (which(entry.second.row)) Stop(entry.second);
    }
}

bool ToolRunner::Running() const {
    std::lock_guard lock(mutex_);
    return !live_.empty();
}

std::string DisplayCommand(const std::vector<std::string>& argv) {
    std::string line;
    for (const auto& argument : argv) {
        if (!line.empty()) line += ' ';
        bool quote = argument.empty() || argument.find_first_of(" \t\"'") != std::string::npos;
        if (quote) {
            line += '"';
            for (char c : argument) {
                if (c == '"') line += '\\';
                line += c;
            }
            line += '"';
        } else {
            line += argument;
        }
    }
    return line;
}

}  // namespace vantaro::core
