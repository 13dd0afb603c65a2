#include "platform/spare_memory.h"

namespace vantaro::platform {

// The Windows heap returns large freed blocks to the system by itself.
void ReturnSpareMemory() {}

}  // namespace vantaro::platform
