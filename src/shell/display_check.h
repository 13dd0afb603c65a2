#pragma once

#include <QtGlobal>

namespace vantaro::shell {

// Qt ends a program with an abort when its window platform cannot start, as when there is no
// display to connect to. While a DisplayCheck lives, that end is a line saying no display was
// found (with the platform's own reason) and exit code 1 instead, as any refused start ends.
// What Qt says meanwhile is held back and passed on when the check ends, so a start that works
// says what it always said.
class DisplayCheck {
  public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;
};

}  // namespace vantaro::shell
