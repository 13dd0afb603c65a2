#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"

namespace vantaro::bench {

// The machine's load average (1, 5 and 15 minutes), printed beside figures taken on a machine
// that others share.
inline std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The middle value of a few rounds (0 for none): steadier than the mean on a busy machine.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double CpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Runs a program to its end, discarding its output; returns its exit code.
inline int RunQuietly(const std::vector<std::string>& argv) {
    std::string error;
    auto child = platform::ChildProcess::Spawn(argv, {}, &error);
    if (!child) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0].c_str(), error.c_str());
        return -1;
    }
    char buffer[4096];
    while (child->Read(buffer, sizeof buffer) > 0) {
    }
    return child->Wait();
}

inline std::filesystem::path ScratchFolder(const char* name) {
    auto path = std::filesystem::temp_directory_path() /
                (std::string("vantaro-bench-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// A folder of `count` copies of one short clip (clip000.mp4, clip001.mp4, …) made by `ffmpeg`
// at `size` ("WxH") and `seconds`; false when the tool could not make it.
inline bool MakeClipFolder(const std::string& ffmpeg, const std::filesystem::path& folder,
                           int count, const std::string& size, int seconds) {
    std::filesystem::create_directories(folder);
    const std::string duration = std::to_string(seconds);
    if (RunQuietly({ffmpeg, "-y", "-f", "lavfi", "-i",
                    "testsrc=size=" + size + ":rate=25:duration=" + duration, "-f", "lavfi", "-i",
                    "sine=duration=" + duration, "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
                    "aac", "-shortest", (folder / "clip000.mp4").string()}) != 0) {
        return false;
    }
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "clip%03d.mp4", i);
        std::filesystem::copy_file(folder / "clip000.mp4", folder / name);
    }
    return true;
}

}  // namespace vantaro::bench
