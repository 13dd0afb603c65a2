#include <gtest/gtest.h>

#include "platform/system_monitor.h"

namespace vantaro::platform {

TEST(WindowsSystemReader, MemoryAndProcessorTimesComeFromTheSystem) {
    const auto summary = ReadHardwareSummary();
    ASSERT_GE(summary.memory.size(), 3u);
    EXPECT_EQ(summary.memory.substr(summary.memory.size() - 2), "GB");
    const auto first = ReadProcessorTimes();
    ASSERT_TRUE(first);
    EXPECT_GT(first->total, 0);
    EXPECT_LE(first->idle, first->total);
    UsageSampler sampler;
    const int usage = sampler.Sample(first);
    EXPECT_GE(usage, 1);
    EXPECT_LE(usage, 100);
}

}  // namespace vantaro::platform
