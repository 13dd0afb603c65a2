#include "shell/removal_handler.h"

#include <QPointer>
#include <map>
#include <memory>

#include "board/removal_fields.h"
#include "board/snapshot_window.h"
#include "core/processing_context.h"
#include "operations/batch_outputs.h"
#include "operations/watermark_removal.h"
#include "platform/tool_location.h"
#include "shell/processing_tab.h"
#include "shell/row_batch_start.h"
#include "shell/shell_services.h"

namespace vantaro::shell {

namespace {

// The page's four rectangle boxes as the board sees them. Writing a box goes through the edit
// box itself, so its change reaches the control values that the removal worker reads. It lives
// as long as the snapshot window that uses it; the boxes may go first when the program ends.
class RemovalFieldBoxes final : public QObject, public board::RemovalFields {
  public:
    explicit RemovalFieldBoxes(RemovalPage& page)
        : boxes_{{board::kRemovalXControl, page.x},
                 {board::kRemovalYControl, page.y},
                 {board::kRemovalWidthControl, page.width},
                 {board::kRemovalHeightControl, page.height}} {}

    std::string Text(const std::string& control) const override {
        QLineEdit* box = Box(control);
        return box ? box->text().toStdString() : std::string();
    }
    void SetText(const std::string& control, const std::string& text) override {
        if (QLineEdit* box = Box(control)) box->setText(QString::fromStdString(text));
    }

  private:
    QLineEdit* Box(const std::string& control) const {
        auto found = boxes_.find(control);
        return found == boxes_.end() ? nullptr : found->second.data();
    }

    std::map<std::string, QPointer<QLineEdit>> boxes_;
};

void StartRemoval(ProcessingTab& tab, ShellServices& services) {
    if (RefuseWhileBatchRuns(services)) return;
    core::ProcessingContext& context = services.context;
    operations::PrepareRemovalStart(tab.outputRoot->text().toStdString());
    const auto tool = platform::LocateTool(context.runDirectory, platform::ToolUse::Processing);
    if (!tool.Found()) {
        return services.notify({platform::MissingToolMessage(tool), core::NoticeIcon::Error});
    }
    if (!PrepareRowOutputs(services, tab.outputRoot->text().toStdString(),
                           operations::RemovalOutputs())) {
        return;
    }
    StartRowBatch(services, &tab, {tab.removal->start, tab.outputRoot, tab.chooseRoot},
                  operations::RemovalWorker(context, tool.path));
}

// The snapshot window exists at most once, like its board: a second click brings it back.
void OpenSnapshotWindow(ProcessingTab& tab, ShellServices& services,
                        QPointer<board::SnapshotWindow>& open) {
    if (open) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    auto fields = std::make_unique<RemovalFieldBoxes>(*tab.removal);
    // A child window of the main window, so that it cannot outlive the controls and the
    // processing context it works on; "确定" or closing it deletes it before that.
    auto* window = new board::SnapshotWindow(services.context, *fields, nullptr, tab.window());
    fields.release()->setParent(window);
    window->show();
    open = window;
}

}  // namespace

void WireRemoval(ProcessingTab& tab, ShellServices& services) {
    RemovalPage& page = *tab.removal;
    QObject::connect(page.start, &QPushButton::clicked, &tab,
                     [&tab, &services] { StartRemoval(tab, services); });
    auto open = std::make_shared<QPointer<board::SnapshotWindow>>();
    QObject::connect(page.pick, &QPushButton::clicked, &tab,
                     [&tab, &services, open] { OpenSnapshotWindow(tab, services, *open); });
}

}  // namespace vantaro::shell
