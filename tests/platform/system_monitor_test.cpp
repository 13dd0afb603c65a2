#include "platform/system_monitor.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vantaro::platform {
namespace {

TEST(SystemMonitor, ProcessorNameFromCpuinfo) {
    EXPECT_EQ(ProcessorFromCpuinfo(test::FixtureText("sysmon-cpuinfo.txt")),
              "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    EXPECT_EQ(ProcessorFromCpuinfo(test::FixtureText("sysmon-cpuinfo-board.txt")), "BCM2835");
    EXPECT_EQ(ProcessorFromCpuinfo("processor : 0\n"), "");
}

TEST(SystemMonitor, MemoryInWholeGigabytes) {
    struct Case {
        std::string meminfo;
        std::string expected;
    };
    const Case cases[] = {
        {test::FixtureText("sysmon-meminfo.txt"), "16GB"},  // 15.6 GB
        {"MemTotal:        1572864 kB\n", "2GB"},           // 1.5 GB: halves away from zero
        {"MemTotal:        1468006 kB\n", "1GB"},           // 1.4 GB
        {"MemFree:          100 kB\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MemoryFromMeminfo(c.meminfo), c.expected) << c.meminfo;
}

TEST(SystemMonitor, GraphicsModelFromPciDatabase) {
    const std::string ids = test::FixtureText("sysmon-pci.ids");
    struct Case {
        const char* vendor;
        const char* device;
        const char* expected;
    };
    const Case cases[] = {
        {"0x10de\n", "0x1c82\n", "NVIDIA GeForce GTX 1050 Ti"},
        // The same device number under another vendor is another device.
        {"0x8086\n", "0x1c82\n", "Intel 6 Series/C200 Series Chipset Family"},
        {"0x8086", "0x5912", "Intel HD Graphics 630"},
        {"0x1002", "0x731F", "AMD/ATI Radeon RX 5600 OEM/5600 XT / 5700/5700 XT"},
        {"0x8086", "0xffff", ""},
        {"0xabcd", "0x5912", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PciDeviceName(ids, c.vendor, c.device), c.expected) << c.vendor << c.device;
    }
    EXPECT_EQ(GraphicsText("NVIDIA GeForce GTX 1050 Ti", 4294967296ULL),
              "NVIDIA GeForce GTX 1050 Ti 4096MB");
    EXPECT_EQ(GraphicsText("Intel HD Graphics 630", std::nullopt), "Intel HD Graphics 630");
    EXPECT_EQ(GraphicsText("", 4294967296ULL), "");
}

TEST(SystemMonitor, UsageBetweenSamples) {
    const auto first = ParseProcStat(test::FixtureText("sysmon-stat-1.txt"));
    const auto second = ParseProcStat(test::FixtureText("sysmon-stat-2.txt"));
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(first->total, 9900);
    EXPECT_DOUBLE_EQ(first->idle, 8300);

    UsageSampler sampler;
    EXPECT_EQ(sampler.Sample(first), 16);   // against zero: the average since start-up
    EXPECT_EQ(sampler.Sample(second), 40);  // 600 idle of 1000 ticks
    EXPECT_EQ(sampler.Sample(second), 1);   // no tick in between
    EXPECT_EQ(sampler.Sample(std::nullopt), -1);
    EXPECT_EQ(sampler.Sample(ProcessorTimes{20000, 20000}), 1);  // idle shows 1, never 0
    EXPECT_EQ(sampler.Sample(ProcessorTimes{20000, 30000}), 100);
    EXPECT_FALSE(ParseProcStat("intr 1 2 3\n"));
    EXPECT_FALSE(ParseProcStat(""));
}

TEST(SystemMonitor, LiveReadersGiveUsableText) {
    const auto times = ReadProcessorTimes();
    ASSERT_TRUE(times);
    EXPECT_GT(times->total, 0);
    EXPECT_NE(ReadHardwareSummary().memory, "");
}

}  // namespace
}  // namespace vantaro::platform
