#include "download/download_list.h"
namespace vantaro::download {

void TaskAdder::Add(DownloadList& list, const std::string& address, const std::string& name,
                    bool randomName) {
    long long counter;
    {
        std::lock_guard lock(mutex_);
        counter = counter_++;
    }
    DownloadTask task;
    // The serial is the row's position once appended; adds come from the window thread alone.
    task.cells[kSerial] = std::to_string(list.RowCount() + 1);
    task.cells[kName] = randomName ? name + std::to_string(counter) : name;
    task.cells[kAddress] = address;
    task.cells[kState] = std::string(download_status::kWaiting);
    list.AppendRows({std::move(task)});
}

}  // namespace vantaro::download
