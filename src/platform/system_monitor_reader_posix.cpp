#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/system_monitor.h"

namespace vantaro::platform {

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<unsigned long long> ReadNumber(const std::filesystem::path& path) {
    const std::string text = ReadText(path);
    if (text.empty()) return std::nullopt;
    return std::strtoull(text.c_str(), nullptr, 10);
}

std::string ReadPciIds() {
    for (const char* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        std::string text = ReadText(path);
        if (!text.empty()) return text;
    }
    return {};
}

// The first graphics card that the PCI database names ("card0", not "card0-HDMI-A-1").
std::string ReadGraphics() {
    std::error_code error;
    std::vector<std::filesystem::path> cards;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/drm", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos) {
            cards.push_back(entry.path());
        }
    }
    if (cards.empty()) return {};
    std::sort(cards.begin(), cards.end());
    const std::string pciIds = ReadPciIds();
    for (const auto& card : cards) {
        const auto device = card / "device";
        const std::string model =
            PciDeviceName(pciIds, ReadText(device / "vendor"), ReadText(device / "device"));
        if (!model.empty()) return GraphicsText(model, ReadNumber(device / "mem_info_vram_total"));
    }
    return {};
}

}  // namespace

HardwareSummary ReadHardwareSummary() {
    return {ProcessorFromCpuinfo(ReadText("/proc/cpuinfo")), ReadGraphics(),
            MemoryFromMeminfo(ReadText("/proc/meminfo"))};
}

std::optional<ProcessorTimes> ReadProcessorTimes() {
    return ParseProcStat(ReadText("/proc/stat"));
}

}  // namespace vantaro::platform
