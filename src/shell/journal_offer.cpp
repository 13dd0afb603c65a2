#include "shell/journal_offer.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "core/journal_resume.h"
#include "core/processing_context.h"
#include "core/staged_output.h"
#include "shell/controls.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "shell/remembered_settings.h"
#include "shell/row_batch_start.h"
#include "shell/shell_services.h"
#include "shell/window_batch_arguments.h"
#include "shell/window_journal.h"

namespace vantaro::shell {

namespace {

// The journal's rows as the list shows them: those done with the cells they ended with.
std::vector<core::ProcessingTask> ListRows(const core::JournalContents& journal) {
    std::vector<core::ProcessingTask> rows = core::JournalListRows(journal);
    const auto decisions = core::DecideResume(journal);
    for (std::size_t r = 0; r < rows.size() && r < decisions.size(); ++r) {
        if (decisions[r].action != core::RowResume::Action::Done) continue;
        const core::JournalRowEnd& end = journal.ends.at(static_cast<int>(r));
        for (std::size_t column = core::kId + 1;
             column < end.cells.size() && column < rows[r].cells.size(); ++column) {
            rows[r].cells[column] = end.cells[column];
        }
        rows[r].note = end.reason;
    }
    return rows;
}

// Shows the operations page that holds `control`.
void ShowPageOf(MainWindow& window, QWidget* control) {
    window.tabs->setCurrentWidget(window.processing);
    QTabWidget* pages = window.processing->operations;
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->widget(page)->isAncestorOf(control)) pages->setCurrentIndex(page);
    }
}

}  // namespace

JournalOffer::JournalOffer(MainWindow& window, ShellServices& services)
    : QObject(&window), window_(window), services_(services) {
    // Asked once the window has been painted: a question before the window is on the screen
    // would stand alone, without the list it is about. The program makes the offer after the
    // window's first map, when it has been painted already.
    if (window_.windowHandle() && window_.windowHandle()->isExposed()) {
        QTimer::singleShot(0, this, &JournalOffer::Offer);
    } else {
        window_.installEventFilter(this);
    }
    if (auto* remember = Control<QCheckBox>(&window_, kRememberControl)) {
        connect(remember, &QCheckBox::toggled, this, [](bool on) {
            if (!on) window_journal::ForgetAll();
        });
    }
}

bool JournalOffer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Paint) {
        window_.removeEventFilter(this);
        QTimer::singleShot(0, this, &JournalOffer::Offer);
    }
    return QObject::eventFilter(watched, event);
}

void JournalOffer::Offer() {
    if (!services_.context.controls.Checked(kRememberControl)) return;
    const QStringList journals = window_journal::WindowJournals();
    if (journals.isEmpty()) return;
    const QString journal = journals.front();
    const std::string path = journal.toStdString();
    // The list is a file of the user's config folder that anything could have written: only a
    // journal of the program's own folder is offered.
    const std::string folder = core::JournalFolder();
    if (folder.empty() || QDir::cleanPath(QFileInfo(journal).absolutePath()) !=
                              QDir::cleanPath(QString::fromStdString(folder))) {
        return;
    }
    // Another start of the program, or the command line, is finishing it now.
    if (core::JournalBusy(path)) return;
    const auto contents = core::ReadJournal(path);
    if (!contents || !contents->planned || !OperationOfCommand(contents->batch.command)) return;
    const int left = static_cast<int>(contents->rows.size()) - contents->RowsDone();
    if (left <= 0) return;

    auto* box =
        new QMessageBox(QMessageBox::Question, Shown(QStringLiteral("提示")),
                        Shown(QStringLiteral("上次的处理还有 %1 行未完成，继续吗？")).arg(left),
                        QMessageBox::Yes | QMessageBox::No, &window_);
    box->setObjectName(QString::fromUtf8(kResumeQuestionName));
    box->setDefaultButton(QMessageBox::Yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, box, journal](QAbstractButton* button) {
        if (box->standardButton(button) == QMessageBox::Yes) {
            Accept(journal);
        } else {
            // Kept for `vantaro-cli resume`; the window does not ask about it again.
            window_journal::Forget(journal);
        }
    });
    box->open();
}

void JournalOffer::Accept(const QString& journal) {
    if (RefuseWhileBatchRuns(services_)) return;
    std::string refusal;
    auto reopened = core::BatchJournal::Reopen(journal.toStdString(), &refusal);
    if (!reopened) return services_.notify({refusal, core::NoticeIcon::Error});
    const core::JournalContents& earlier = reopened->Earlier();
    const WindowOperation* operation = OperationOfCommand(earlier.batch.command);
    QPushButton* start =
        operation ? Control<QPushButton>(window_.processing->operations, operation->startButton)
                  : nullptr;
    if (!start || !earlier.planned) {
        return services_.notify(
            {"批处理日志中的命令无法继续：" + earlier.batch.command, core::NoticeIcon::Error});
    }
    // The hidden files of the run that was cut short go once the journal is checked against the
    // batch's plan, at the start.
    for (const auto& [control, value] : ControlsOfArguments(*operation, earlier.batch.arguments)) {
        if (auto* widget = Control<QWidget>(&window_, control.c_str())) {
            SetControlValue(widget, QString::fromStdString(value));
        }
    }
    services_.context.list.ReplaceAll(ListRows(earlier));
    ShowPageOf(window_, start);
    // The page's own start: its checks, its tool and its worker, with the journal's plan.
    window_journal::ResumeNext(std::move(reopened));
    start->click();
    window_journal::DropResume();
}

}  // namespace vantaro::shell
