#include "download/download_plan.h"

#include "download/download_scheduler.h"

namespace vantaro::download {

std::vector<core::RowOutputs> PlanDownloads(const DownloadList& list, int firstRow,
                                            const std::string& saveFolder) {
    std::vector<core::PlanRow> rows;
    for (int row = firstRow; row < list.RowCount(); ++row) {
        const std::string name = list.Cell(row, kName);
        core::PlanRow planned{list.Cell(row, kAddress), {}};
        if (NameRefusal(name).empty()) planned.wanted.push_back(OutputPath(saveFolder, name));
        rows.push_back(std::move(planned));
    }
    return core::PlanOutputs(std::move(rows), {});
}

}  // namespace vantaro::download
