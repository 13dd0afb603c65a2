#include "platform/system_monitor.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace vantaro::platform {

namespace {

std::string_view Trim(std::string_view text) {
    const auto blank = " \t\r\n";
    const auto first = text.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blank);
    return text.substr(first, last - first + 1);
}

// The value of the first "key : value" line whose key is `key`, or nothing.
std::optional<std::string_view> FieldValue(std::string_view text, std::string_view key) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && Trim(line.substr(0, colon)) == key) {
            return Trim(line.substr(colon + 1));
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// "0x10DE\n" -> "10de".
std::string PciId(std::string_view sysfsText) {
    std::string_view id = Trim(sysfsText);
    if (id.substr(0, 2) == "0x" || id.substr(0, 2) == "0X") id.remove_prefix(2);
    return Lower(id);
}

// A database name as people say it: the bracketed marketing name when there is one
// ("GP107 [GeForce GTX 1050 Ti]"), for vendors the first word otherwise ("Intel Corporation").
std::string ShortName(std::string_view name, bool vendor) {
    const size_t open = name.find('[');
    const size_t close = name.rfind(']');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
        return std::string(Trim(name.substr(open + 1, close - open - 1)));
    }
    if (vendor) return std::string(name.substr(0, name.find(' ')));
    return std::string(name);
}

}  // namespace

std::string ProcessorFromCpuinfo(std::string_view cpuinfo) {
    if (auto model = FieldValue(cpuinfo, "model name")) return std::string(*model);
    if (auto hardware = FieldValue(cpuinfo, "Hardware")) return std::string(*hardware);
    return {};
}

std::string MemoryFromMeminfo(std::string_view meminfo) {
    auto total = FieldValue(meminfo, "MemTotal");
    if (!total) return {};
    return MemoryText(std::strtod(std::string(*total).c_str(), nullptr) * 1024.0);
}

std::string MemoryText(double bytes) {
    if (bytes <= 0) return {};
    return std::to_string(static_cast<long long>(std::round(bytes / 1024.0 / 1024.0 / 1024.0))) +
           "GB";
}

std::string PciDeviceName(std::string_view pciIds, std::string_view vendor,
                          std::string_view device) {
    const std::string vendorId = PciId(vendor);
    const std::string deviceId = PciId(device);
    if (vendorId.size() != 4 || deviceId.size() != 4) return {};
    std::string vendorName;
    bool inVendor = false;
    size_t start = 0;
    while (start < pciIds.size()) {
        size_t end = pciIds.find('\n', start);
        if (end == std::string_view::npos) end = pciIds.size();
        std::string_view line = pciIds.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != '\t') {
            if (inVendor) break;  // the vendor's devices are over
            inVendor = line.size() > 6 && Lower(line.substr(0, 4)) == vendorId;
            if (inVendor) vendorName = ShortName(Trim(line.substr(4)), true);
        } else if (inVendor && line.size() > 7 && line[1] != '\t' &&
                   Lower(line.substr(1, 4)) == deviceId) {
            return vendorName + " " + ShortName(Trim(line.substr(5)), false);
        }
    }
    return {};
}

std::string GraphicsText(const std::string& model, std::optional<unsigned long long> vramBytes) {
    if (model.empty() || !vramBytes || *vramBytes == 0) return model;
    const auto megabytes = static_cast<long long>(std::round(*vramBytes / 1024.0 / 1024.0));
    return model + " " + std::to_string(megabytes) + "MB";
}

std::optional<ProcessorTimes> ParseProcStat(std::string_view stat) {
    const std::string_view line = stat.substr(0, stat.find('\n'));
    if (line.substr(0, 4) != "cpu ") return std::nullopt;
    std::istringstream fields{std::string(line.substr(4))};
    std::vector<double> values;
    double value = 0;
    // user nice system idle iowait irq softirq steal; guest times are already inside user.
    while (values.size() < 8 && fields >> value) values.push_back(value);
    if (values.size() < 4) return std::nullopt;
    ProcessorTimes times;
    for (double v : values) times.total += v;
    times.idle = values[3] + (values.size() > 4 ? values[4] : 0);
    return times;
}

int UsageSampler::Sample(const std::optional<ProcessorTimes>& now) {
    if (!now) return -1;
    const double elapsed = now->total - previous_.total;
    const double idle = now->idle - previous_.idle;
    previous_ = *now;
    // No tick between two samples: nothing ran, and a division by zero would give no number.
    if (elapsed <= 0) return 1;
    const double usage = 100.0 - idle / elapsed * 100.0;
    const long long rounded = static_cast<long long>(usage + 0.5);
    if (rounded <= 0) return 1;
    if (rounded >= 100) return 100;
    return static_cast<int>(rounded);
}

}  // namespace vantaro::platform
