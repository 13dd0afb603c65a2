// The window's start-up against a minimal Qt 6 widget program, both started the same way on the
// same X display with a fresh home and XDG folders: the time from exec to the first MapNotify of
// the program's own top-level window (seen on the root window, so the product needs no hook),
// the shared libraries mapped at that moment, and the memory it holds 1 s later, at rest. From
// the inside, both programs note the time from the exec to their first painted frame and their
// processor time then (VANTARO_START_PROBE, shell/start_probe.h).
//
//   bench_window_start [RUNS] [PROGRAM...]
//
// Runs vantaro and the minimal window from this program's folder RUNS times each (7 when not
// given), taking turns so that a busy machine weighs on both alike, and prints medians and the
// ratios to the minimal window, with the load average before and after. Further programs (an
// older build of vantaro, say) are measured and compared in the same run; one without the probe
// leaves the inside figures out. Without a DISPLAY it starts an Xvfb of its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vantaro::bench::Median;
using vantaro::bench::Now;

constexpr double kMapLimitSeconds = 30;

struct Sample {
    double mapSeconds = 0;
    double cpuSecondsAtMap = 0;  // all threads; steadier than the wall time on a busy machine
    int librariesAtMap = 0;
    int librariesAtRest = 0;
    double pssMb = 0;
    double rssMb = 0;
    // As the program itself noted them (0 when it has no probe).
    double insideMapSeconds = 0;
    double insideCpuSeconds = 0;
};

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const fs::path& errors) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Ends the program: as a logout would, then for good if it does not go within 5 s.
void End(pid_t pid) {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

int MappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos) libraries.insert(path);
    }
    return static_cast<int>(libraries.size());
}

// The processor time all threads of `pid` have run so far (schedstat counts in nanoseconds).
double CpuSeconds(pid_t pid) {
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    double seconds = 0;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        double ns = 0;
        if (stat >> ns) seconds += ns / 1e9;
    }
    return seconds;
}

// A field of /proc/PID/smaps_rollup in MB.
double RollupMb(pid_t pid, const std::string& field) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024;
    }
    return 0;
}

class Display {
  public:
    explicit Display(const char* name) : connection_(xcb_connect(name, nullptr)) {}
    ~Display() { xcb_disconnect(connection_); }
    bool Ok() const { return xcb_connection_has_error(connection_) == 0; }

    // Watches the root window for its children being mapped.
    void WatchRoot() {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        auto cookie = xcb_intern_atom(connection_, 0, 11, "_NET_WM_PID");
        if (auto* reply = xcb_intern_atom_reply(connection_, cookie, nullptr)) {
            pidAtom_ = reply->atom;
            std::free(reply);
        }
        xcb_flush(connection_);
    }

    // Drops what earlier runs left queued.
    void Drain() {
        while (auto* event = xcb_poll_for_event(connection_)) std::free(event);
    }

    // Waits for a top-level window of `pid` to be mapped; the moment it was seen, or nothing
    // when the program ended or the limit passed.
    std::optional<double> WaitForMap(pid_t pid, double deadline) {
        const int fd = xcb_get_file_descriptor(connection_);
        while (Now() < deadline) {
            while (auto* event = xcb_poll_for_event(connection_)) {
                const double seen = Now();
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                const bool redirected =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                std::free(event);
                if (mapped && !redirected && OwnerPid(window) == pid) return seen;
            }
            if (xcb_connection_has_error(connection_)) return std::nullopt;
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;
            pollfd watch{fd, POLLIN, 0};
            ::poll(&watch, 1, 50);
        }
        return std::nullopt;
    }

  private:
    long OwnerPid(xcb_window_t window) {
        auto cookie = xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        long owner = -1;
        if (reply && xcb_get_property_value_length(reply) == 4) {
            owner = *static_cast<uint32_t*>(xcb_get_property_value(reply));
        }
        std::free(reply);
        return owner;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

// The environment of one run: this one's, with fresh home and XDG folders under `home` and the
// X11 platform whatever the caller's session is.
std::vector<std::string> RunEnvironment(const fs::path& home, const std::string& display) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name == "HOME" || name.rfind("XDG_", 0) == 0 || name == "DISPLAY" ||
            name == "QT_QPA_PLATFORM" || name == "WAYLAND_DISPLAY") {
            continue;
        }
        environment.push_back(text);
    }
    const std::pair<const char*, const char*> folders[] = {{"HOME", ""},
                                                           {"XDG_CONFIG_HOME", ".config"},
                                                           {"XDG_DATA_HOME", ".local/share"},
                                                           {"XDG_CACHE_HOME", ".cache"},
                                                           {"XDG_STATE_HOME", ".local/state"},
                                                           {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [name, relative] : folders) {
        const fs::path folder = home / relative;
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        environment.push_back(std::string(name) + "=" + folder.string());
    }
    environment.push_back("DISPLAY=" + display);
    environment.push_back("QT_QPA_PLATFORM=xcb");
    return environment;
}

// The probe's line in the program's standard error: "first map: W ms after exec, C ms of
// processor time".
void ReadProbe(const fs::path& errors, Sample& sample) {
    std::ifstream stream(errors);
    std::string line;
    while (std::getline(stream, line)) {
        double mapMs = 0;
        double cpuMs = 0;
        if (std::sscanf(line.c_str(), "first map: %lf ms after exec, %lf ms", &mapMs, &cpuMs) ==
            2) {
            sample.insideMapSeconds = mapMs / 1000;
            sample.insideCpuSeconds = cpuMs / 1000;
            return;
        }
    }
}

// The steady clock's time in nanoseconds, as the probe reads it.
std::string SteadyNanoseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::to_string(std::chrono::nanoseconds(now).count());
}

std::string LoadAverage() {
    std::ifstream stream("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    stream >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

std::optional<Sample> MeasureOnce(Display& display, const std::string& displayName,
                                  const std::string& program, const fs::path& scratch) {
    const fs::path home = scratch / "home";
    fs::remove_all(home);
    auto environment = RunEnvironment(home, displayName);
    const fs::path errors = scratch / "stderr";
    display.Drain();
    const double start = Now();
    environment.push_back("VANTARO_START_PROBE=" + SteadyNanoseconds());
    const pid_t pid = Spawn({program}, environment, errors);
    if (pid < 0) return std::nullopt;
    const auto mapped = display.WaitForMap(pid, start + kMapLimitSeconds);
    if (!mapped) {
        End(pid);
        return std::nullopt;
    }
    Sample sample;
    sample.mapSeconds = *mapped - start;
    sample.cpuSecondsAtMap = CpuSeconds(pid);
    sample.librariesAtMap = MappedLibraries(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    sample.librariesAtRest = MappedLibraries(pid);
    sample.pssMb = RollupMb(pid, "Pss");
    sample.rssMb = RollupMb(pid, "Rss");
    ReadProbe(errors, sample);
    End(pid);
    fs::remove_all(home);
    return sample;
}

struct Summary {
    std::string program;
    std::string label;  // the name printed
    std::vector<Sample> samples;
    double Map() const { return Pick(&Sample::mapSeconds); }
    double Cpu() const { return Pick(&Sample::cpuSecondsAtMap); }
    double Pss() const { return Pick(&Sample::pssMb); }
    double Rss() const { return Pick(&Sample::rssMb); }
    double LibrariesAtMap() const { return Pick(&Sample::librariesAtMap); }
    double LibrariesAtRest() const { return Pick(&Sample::librariesAtRest); }
    double InsideMap() const { return Pick(&Sample::insideMapSeconds); }
    double InsideCpu() const { return Pick(&Sample::insideCpuSeconds); }

    template <typename Field>
    double Pick(Field field) const {
        std::vector<double> values;
        for (const auto& s : samples) values.push_back(static_cast<double>(s.*field));
        return Median(values);
    }
};

// An Xvfb of this run's own, for a machine without a display.
struct OwnServer {
    pid_t pid = -1;
    std::string display;
    bool Start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> argv = {"Xvfb", "-displayfd",  fd,          "-screen",
                                         "0",    "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (failed) {
            ::close(fds[0]);
            pid = -1;
            return false;
        }
        // Xvfb writes its display number once it listens; wait for it at most 10 s.
        std::string number;
        pollfd watch{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&watch, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) return false;
        display = ":" + number;
        return true;
    }
    ~OwnServer() {
        if (pid > 0) End(pid);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    std::vector<Summary> programs = {
        {(folder / "bench_minimal_window").string(), "minimal Qt window", {}},
        {(folder / "vantaro").string(), "vantaro", {}}};
    for (int i = 2; i < argc; ++i) {
        programs.push_back({fs::absolute(argv[i]).string(), argv[i], {}});
    }

    OwnServer server;
    std::string displayName = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    if (displayName.empty()) {
        if (!server.Start()) {
            std::fprintf(stderr, "no DISPLAY and no Xvfb could be started\n");
            return 1;
        }
        displayName = server.display;
    }
    Display display(displayName.c_str());
    if (!display.Ok()) {
        std::fprintf(stderr, "cannot open display %s\n", displayName.c_str());
        return 1;
    }
    display.WatchRoot();
    const std::string loadBefore = LoadAverage();
    const fs::path scratch = vantaro::bench::ScratchFolder("window-start");

    for (int run = 0; run < runs; ++run) {
        for (auto& program : programs) {
            if (auto sample = MeasureOnce(display, displayName, program.program, scratch)) {
                program.samples.push_back(*sample);
            } else {
                std::fprintf(stderr, "%s: no window mapped within %.0f s\n",
                             program.program.c_str(), kMapLimitSeconds);
            }
        }
    }
    fs::remove_all(scratch);

    const Summary& minimal = programs.front();
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    std::printf("window start-up on %s, median of %d runs; load average %s before, %s after\n",
                displayName.c_str(), runs, loadBefore.c_str(), LoadAverage().c_str());
    std::printf("from outside: exec to the X server's first MapNotify, memory 1 s later\n");
    std::printf("%-24s %9s %6s %9s %6s %7s %6s %7s %6s %8s %8s\n", "program", "map (ms)", "x",
                "cpu (ms)", "x", "Pss MB", "x", "Rss MB", "x", "libs@map", "libs@1s");
    for (const auto& program : programs) {
        if (program.samples.empty()) continue;
        std::printf(
            "%-24s %9.1f %6.2f %9.1f %6.2f %7.1f %6.2f %7.1f %6.2f %8.0f %8.0f\n",
            program.label.c_str(), program.Map() * 1000, ratio(program.Map(), minimal.Map()),
            program.Cpu() * 1000, ratio(program.Cpu(), minimal.Cpu()), program.Pss(),
            ratio(program.Pss(), minimal.Pss()), program.Rss(), ratio(program.Rss(), minimal.Rss()),
            program.LibrariesAtMap(), program.LibrariesAtRest());
    }
    std::printf("from inside: exec to the first painted frame, and the processor time then\n");
    std::printf("%-24s %9s %6s %9s %6s\n", "program", "map (ms)", "x", "cpu (ms)", "x");
    for (const auto& program : programs) {
        if (program.samples.empty() || program.InsideMap() <= 0) continue;
        std::printf("%-24s %9.1f %6.2f %9.1f %6.2f\n", program.label.c_str(),
                    program.InsideMap() * 1000, ratio(program.InsideMap(), minimal.InsideMap()),
                    program.InsideCpu() * 1000, ratio(program.InsideCpu(), minimal.InsideCpu()));
    }
    std::printf(
        "goal: map and Rss ratios of vantaro <= 1.50 (cpu: processor time of all threads up to the "
        "map)\n");
    return 0;
}
