#pragma once

#include <QMenu>
#include <QTableView>

#include "download/download_list.h"

namespace vantaro::shell {

// Gives the download list's view `超级列表框_m3u8` its context menu "m3u8" ("清除全部",
// "删除选择", "全部选择", "方向选择"), popped up at the mouse. The commands work while a
// download runs: the chain addresses rows by index and a write to a row that has gone is dropped.
// listOwner holds the list; the commands go with it.
QMenu* AttachDownloadListMenu(QTableView& view, download::DownloadList& list,
                              const QObject& listOwner);

}  // namespace vantaro::shell
