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
//   --touch FILE       create the file (tells a test that the tool is running)
//   --exit N           exit code (0 by default)
// A file named like this program followed by ".options" (beside a link to it that a test made)
// holds options, separated by blanks, done before the command line's. So a test gives the
// program a tool that hangs or fails whatever arguments the program passes (a probe, an encoder
// check), and a fresh path that no remembered answer knows.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
    std::vector<std::string> args;
    if (std::ifstream options(std::string(argv[0]) + ".options"); options) {
        for (std::string word; options >> word;) args.push_back(word);
    }
    args.insert(args.end(), argv + 1, argv + argc);
    const std::size_t count = args.size();
    int exitCode = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::string option = args[i];
        std::string value = i + 1 < count ? args[i + 1] : "";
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
        } else if (option == "--file" && i + 2 < count) {
            std::ofstream(value, std::ios::binary)
                << std::string(std::strtoul(args[i + 2].c_str(), nullptr, 10), 'v');
            i += 2;
        } else if (option == "--file-from-last") {
            std::ofstream(args[count - 1], std::ios::binary)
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
        } else if (option == "--touch") {
            std::ofstream(value).put('\n');
            ++i;
        } else if (option == "--exit") {
            exitCode = std::atoi(value.c_str());
            ++i;
        }
    }
    return exitCode;
}
