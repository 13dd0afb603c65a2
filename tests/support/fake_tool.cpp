// A stand-in for the media tool in runner and batch tests. Options, done in order:
//   --replay FILE      write the file's bytes to stderr, in one write
//   --write N          write N bytes of 'x' in one write
//   --text T           write T
//   --sleep-ms N       sleep
//   --spawn-child      start a child in the same process group that sleeps for a minute while
//                      holding the output open (as a tool's helper would)
//   --file PATH N      write N bytes to the file PATH (an output)
//   --file-from-last N write N bytes to the file named by the last argument, which is otherwise
//                      ignored (an output put last, as every processing command puts it)
//   --silent-ms N      sleep without a word (a hung tool; same as --sleep-ms, named for readers)
//   --exit N           exit code (0 by default)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void WriteAll(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--replay") {
            std::ifstream file(value, std::ios::binary);
            WriteAll(std::string(std::istreambuf_iterator<char>(file), {}));
            ++i;
        } else if (option == "--write") {
            WriteAll(std::string(std::strtoul(value.c_str(), nullptr, 10), 'x'));
            ++i;
        } else if (option == "--text") {
            WriteAll(value);
            ++i;
        } else if (option == "--file" && i + 2 < argc) {
            std::ofstream(value, std::ios::binary)
                << std::string(std::strtoul(argv[i + 2], nullptr, 10), 'v');
            i += 2;
        } else if (option == "--file-from-last") {
            std::ofstream(argv[argc - 1], std::ios::binary)
                << std::string(std::strtoul(value.c_str(), nullptr, 10), 'v');
            ++i;
        } else if (option == "--sleep-ms" || option == "--silent-ms") {
            ::usleep(static_cast<useconds_t>(std::atoi(value.c_str())) * 1000);
            ++i;
        } else if (option == "--spawn-child") {
            if (::fork() == 0) {
                ::sleep(60);
                ::_exit(0);
            }
        } else if (option == "--exit") {
            exitCode = std::atoi(value.c_str());
            ++i;
        }
    }
    return exitCode;
}
