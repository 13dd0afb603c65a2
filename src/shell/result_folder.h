#pragma once

#include <string>

namespace vantaro::shell {

// Where results go unless the user picks another folder: the run directory when this user can
// write there (the program run from its build or unpacked folder); otherwise (an installed
// program) the user's videos folder + "/Vantaro", which is then created. The processing output
// root, the recordings' and the downloads' folders all start from it.
std::string DefaultResultFolder(const std::string& runDirectory);

}  // namespace vantaro::shell
