#pragma once

namespace vantaro::platform {

// Hands the heap's free pages back to the system. A list of 100,000 rows that is cleared or
// replaced leaves its pages with the allocator, which keeps them for reuse; the window calls
// this after such a change so that an idle window holds only what it uses.
void ReturnSpareMemory();

// Has every thread allocate from the one heap that ReturnSpareMemory empties whole. glibc gives
// a thread a heap of its own, and a list's rows made on a listing thread, once freed, stay in
// that heap's unused end (tens of MB after a list of 100,000 rows was cleared), which only a
// later free there gives back. Called before the program starts any thread.
void UseOneHeap();

}  // namespace vantaro::platform
