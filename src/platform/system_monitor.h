#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantaro::platform {

// The status bar's view of the machine: processor, graphics adapter and memory, read once.
struct HardwareSummary {
    std::string processor;
    std::string graphics;
    std::string memory;
};

// The processor's model name from /proc/cpuinfo text ("model name", or "Hardware" on boards
// that have no model line), blanks trimmed; empty when neither is there.
std::string ProcessorFromCpuinfo(std::string_view cpuinfo);

// MemTotal from /proc/meminfo text as whole gigabytes, halves away from zero, followed by "GB"
// (15.6 GB shows as 16GB); empty when MemTotal is missing.
std::string MemoryFromMeminfo(std::string_view meminfo);
// The same text from a size in bytes.
std::string MemoryText(double bytes);

// The model of a PCI device from pci.ids text, vendor first ("NVIDIA GeForce GTX 1050 Ti");
// vendor and device as the hexadecimal texts that sysfs gives ("0x10de"). Empty when the
// database does not know the device.
std::string PciDeviceName(std::string_view pciIds, std::string_view vendor,
                          std::string_view device);

// The graphics text: the model, then the adapter memory in MB when the driver reports it.
std::string GraphicsText(const std::string& model, std::optional<unsigned long long> vramBytes);

// The aggregate processor times of the first "cpu" line of /proc/stat, in clock ticks.
struct ProcessorTimes {
    double idle = 0;   // idle + iowait
    double total = 0;  // every time field
};
std::optional<ProcessorTimes> ParseProcStat(std::string_view stat);

// Processor usage in percent between successive samples. The first sample compares against
// zero and so gives the average since the system started.
class UsageSampler {
  public:
    // 1..100 (an idle machine shows 1, never 0), or -1 when the times could not be read.
    int Sample(const std::optional<ProcessorTimes>& now);

  private:
    ProcessorTimes previous_;
};

// Readers over the live system: its files here, the registry and system calls on Windows.
HardwareSummary ReadHardwareSummary();
std::optional<ProcessorTimes> ReadProcessorTimes();

}  // namespace vantaro::platform
