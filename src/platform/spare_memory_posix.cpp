#include "platform/spare_memory.h"

// Any C library header defines __GLIBC__ on glibc; without one the test below would always
// fail and the pages would never be handed back.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantaro::platform {

void ReturnSpareMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed pages inside its arenas unless asked; other C libraries give them back
    // by themselves.
    ::malloc_trim(0);
#endif
}

void UseOneHeap() {
#if defined(__GLIBC__)
    ::mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace vantaro::platform
