#pragma once

namespace vantaro::shell {

// For a start-up benchmark: with VANTARO_START_PROBE=SPAWN in the environment (SPAWN the
// steady clock's time of the program's exec, in nanoseconds since the clock's epoch, as the
// benchmark read it just before starting the program), the first exposure of a top-level window
// is noted and, once that window's first frame is painted, one line goes to standard error:
//
//     first map: W ms after exec, C ms of processor time
//
// With VANTARO_START_PROBE=SPAWN:quit the program then ends at once, so that a profiler counts
// the start up to the first map and nothing after it. Without the variable nothing is watched.
// Called once the application object exists, before any window is shown.
void WatchFirstMapIfAsked();

}  // namespace vantaro::shell
