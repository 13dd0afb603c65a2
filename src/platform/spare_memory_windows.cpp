#include "platform/spare_memory.h"

namespace vantaro::platform {

// The Windows heap returns large freed blocks to the system by itself.
void ReturnSpareMemory() {}

// Its threads share the process heap already.
void UseOneHeap() {}

}  // namespace vantaro::platform
