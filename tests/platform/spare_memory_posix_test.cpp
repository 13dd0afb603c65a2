#include "platform/spare_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

namespace vantaro::platform {
namespace {

// The pages of this process in memory, in MB.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Many small blocks, as the rows of a long list are, freed below a block that stays: the free
// pages lie inside the heap, where freeing alone never hands them back.
TEST(SpareMemory, PagesOfFreedSmallBlocksGoBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator holds freed blocks in its quarantine";
#endif
    constexpr int kBlocks = 400000;  // 64 MB of 160-byte blocks
    auto blocks = std::make_unique<std::vector<std::unique_ptr<char[]>>>();
    blocks->reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
        blocks->emplace_back(new char[160]);
        std::fill_n(blocks->back().get(), 160, static_cast<char>(i));
    }
    auto kept = std::make_unique<char[]>(160);
    kept[0] = 1;
    blocks.reset();
    const double freed = ResidentMb();
    ReturnSpareMemory();
    EXPECT_LT(ResidentMb(), freed - 32) << "freed " << freed << " MB";
}

}  // namespace
}  // namespace vantaro::platform
