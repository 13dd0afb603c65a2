#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <functional>

#include "core/drop_import.h"
#include "shell/drop_import_worker.h"
#include "shell/effects_page.h"
#include "shell/processing_list_view.h"
#include "shell/processing_pages.h"

namespace vantaro::core {
struct ProcessingContext;
}

namespace vantaro::shell {

// "短视频处理": the processing list, the operations tab control `高级选择夹2` with its eight
// pages, and the output root beside it. The drop targets of the list and the path boxes are
// attached here; each operation's handler lives in its own file and is wired in
// wire_handlers.cpp.
class ProcessingTab : public QWidget {
    Q_OBJECT
  public:
    ProcessingTab(core::ProcessingContext& context, QWidget* parent);

    ProcessingListView* list;  // 超级列表框_主页 (drop target 拖放对象1)
    QTabWidget* operations;    // 高级选择夹2
    ConversionPage* conversion;
    SubtitlePage* subtitle;
    WatermarkPage* watermark;
    RemovalPage* removal;
    ClipPage* clip;
    EffectsPage* effects;
    PipPage* pip;
    SettingsPage* settings;
    QLineEdit* outputRoot;    // 编辑框_下载路径
    QPushButton* chooseRoot;  // 按钮_路径
    QPushButton* openRoot;    // 按钮_打开保存目录

    // What a drop of this path on the list does; the file dialogs and the command line add
    // their paths the same way. The listing runs off the GUI thread (DropImportWorker).
    void AddAsDropped(const QString& path);
    // Each path as a drop, in turn, so the last one that exists decides the rows; `missing` gets
    // the paths that are not there. A drop of several paths on the list goes this way, and says
    // the missing ones in one notice.
    void AddAllAsDropped(const QStringList& paths,
                         std::function<void(const QStringList& missing)> missing = {});
    // "追加": the rows of these paths after the list's, in order with the drops asked before; a
    // folder that cannot be listed is said in a notice.
    void Append(const QStringList& paths);
    // One notice for all the paths of a drop or a hand-off that are not there, with their count:
    // a drop of many files is answered once, not once a file.
    void SayMissing(const QStringList& missing);
    DropImportWorker* dropImport;
    core::ProcessingContext& Context() const { return context_; }
    // How a folder is listed now: the choice of 软件设置.
    core::ListingOptions ListingChoice() const;
    // Says in the status bar what a listing left out (nothing when it left out nothing).
    void SayLeftOut(const core::LeftOutVideos& leftOut);
    // The operation pages after the first (they are made empty before).
    void BuildHiddenPages();

  signals:
    // A listing left out files of other video types: the line that says how many, of which.
    void VideosLeftOut(const QString& line);

  private:
    void AttachDropTargets();

    core::ProcessingContext& context_;
};

}  // namespace vantaro::shell
