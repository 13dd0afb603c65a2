#pragma once

#include <string>
#include <vector>

namespace vantaro::platform {

// What a program of this system does first: a tool or shell that has gone away must show up as
// a failed write, not end the program, and text goes out as UTF-8. Returns the program's
// arguments (without its name) as UTF-8, also where the system hands them over in UTF-16.
std::vector<std::string> StartProgram(int argc, char** argv);

}  // namespace vantaro::platform
