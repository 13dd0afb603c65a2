#pragma once

namespace vantaro::platform {

// Hands the heap's free pages back to the system. A list of 100,000 rows that is cleared or
// replaced leaves its pages with the allocator, which keeps them for reuse; the window calls
// this after such a change so that an idle window holds only what it uses.
void ReturnSpareMemory();

}  // namespace vantaro::platform
