#include "shell/recorder_handler.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <cstdlib>
#include <memory>
#include <thread>

#include "core/processing_context.h"
#include "platform/tool_location.h"
#include "recorder/capture_backend.h"
#include "recorder/capture_inputs.h"
#include "recorder/portal_recorder.h"
#include "recorder/recorder_page.h"
#include "recorder/recorder_shell.h"
#include "recorder/recording_worker.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "shell/recorder_console.h"
#include "shell/remembered_settings.h"
#include "shell/screencast_module.h"
#include "shell/shell_services.h"

namespace vantaro::shell {

namespace {

// The shell and the console it writes to; the shell is declared last so that it is closed
// (its reader ended) before the console goes. On a Wayland session the portal path records
// instead of the shell, writing its lines to the same console.
struct Recorder : std::enable_shared_from_this<Recorder> {
    explicit Recorder(QPlainTextEdit* box)
        : console(box),
          shell([this](const recorder::ConsoleUpdate& update) { console.Post(update); }),
          portal(
              ScreenCastFromModule(),
              [this](const std::string& line) {
                  console.Post({false, line + "\n"});
              },
              // A stream gone away ends the recording as the stop button does, from the GUI
              // thread: the recording's own thread that tells it must not wait for the stop.
              [this] {
                  QMetaObject::invokeMethod(
                      QCoreApplication::instance(),
                      [recorder = weak_from_this()] {
                          if (auto alive = recorder.lock()) alive->StopPortalLater();
                      },
                      Qt::QueuedConnection);
              }) {}
    ~Recorder() { StopPortal(); }

    // Ends the portal's recording (end-of-stream, then the file's final name) off the GUI
    // thread; the stops take turns, each bounded by the recorder's limits.
    void StopPortalLater() {
        std::lock_guard lock(stopperMutex);
        if (stopper.joinable()) stopper.join();
        stopper = std::thread([this] { portal.Stop(); });
    }
    void StopPortal() {
        {
            std::lock_guard lock(stopperMutex);
            if (stopper.joinable()) stopper.join();
        }
        portal.Stop();
    }

    RecorderConsole console;
    recorder::RecorderShell shell;
    recorder::CaptureBackend backend =
        recorder::ChooseCaptureBackend(recorder::SessionKindFromEnvironment());
    recorder::PortalRecorder portal;
    std::mutex stopperMutex;
    std::thread stopper;
};

const core::Notice kBusy{std::string(core::kBatchBusyMessage), core::NoticeIcon::Warning};
const core::Notice kNoDisplay{"没有可录制的屏幕：DISPLAY 未设置", core::NoticeIcon::Error};

// The size of the X screen that x11grab records. Qt knows it only on its X11 platform; elsewhere
// (offscreen, Wayland) the tool is left to take the whole screen as the X server gives it.
std::optional<recorder::ScreenSize> GrabbedScreen() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const QSize size = screen->virtualGeometry().size() * screen->devicePixelRatio();
    return recorder::ScreenSize{size.width(), size.height()};
}

// What selecting the tab does: the save path is set again (a remembered one is kept) and, for
// the X11 path, the shell started.
void OpenRecordingPageFolder(RecordingTab& tab, const core::ProcessingContext& context) {
    if (!KeepsRememberedFolder(context.controls, tab.saveFolder)) {
        tab.saveFolder->setText(
            QString::fromStdString(recorder::RecordingFolder(context.resultFolder)));
    }
}

void OpenRecordingPage(Recorder& recorder, RecordingTab& tab,
                       const core::ProcessingContext& context) {
    OpenRecordingPageFolder(tab, context);
    if (recorder.backend == recorder::CaptureBackend::Portal) return;
    recorder::RecorderShellOptions options;
    options.banner = Shown(recorder::kRecorderBanner).toStdString();
    options.workingDirectory = context.runDirectory;
    recorder.shell.Start(options);
}

// The start button on a Wayland session: the page's settings go to the portal recorder on the
// batch's worker, which waits through the portal's handshake (and its dialog) while the window
// goes on. The restore token lives in the page's hidden box, so that it is remembered with the
// other settings when 记住设置 is on.
void StartPortalRecording(const std::shared_ptr<Recorder>& recorder, RecordingTab& tab,
                          ShellServices& services) {
    core::ProcessingContext& context = services.context;
    // F4 from another tab before this one was ever shown: its folder as selecting it would set.
    if (tab.saveFolder->text().isEmpty()) OpenRecordingPageFolder(tab, context);
    recorder::CreateRecordingFolder(context.resultFolder);
    recorder->portal.SetRestoreToken(tab.restoreToken->text().toStdString());
    auto settings = recorder::RecordingSettingsFromControls(context.controls, {}, {}, std::nullopt);
    QPointer<QLineEdit> tokenBox = tab.restoreToken;
    auto worker = [recorder, settings, tokenBox](int) {
        recorder->portal.Start(settings);
        const QString token = QString::fromStdString(recorder->portal.RestoreToken());
        QMetaObject::invokeMethod(tokenBox, [tokenBox, token] {
            if (tokenBox) tokenBox->setText(token);
        });
    };
    if (!context.batch.Start(std::move(worker), 1, 1)) services.notify(kBusy);
}

}  // namespace

void WireRecorder(MainWindow& window, ShellServices& services) {
    RecordingTab& tab = *window.recording;
    auto recorder = std::make_shared<Recorder>(tab.console);
    const core::ProcessingContext& pageContext = services.context;

    QObject::connect(window.tabs, &QTabWidget::currentChanged, &tab,
                     [&window, &tab, recorder, &pageContext](int index) {
                         if (window.tabs->widget(index) == &tab) {
                             OpenRecordingPage(*recorder, tab, pageContext);
                         }
                     });

    tab.backend->setText(
        QString::fromStdString(recorder::CaptureBackendCaption(recorder->backend)));

    QObject::connect(tab.start, &QPushButton::clicked, &tab, [&tab, &services, recorder] {
        core::ProcessingContext& context = services.context;
        if (recorder->backend == recorder::CaptureBackend::Portal) {
            return StartPortalRecording(recorder, tab, services);
        }
        // F4 works from every tab: a shell that was never started (or has gone) is started as
        // selecting the tab would, instead of the command going nowhere.
        if (!recorder->shell.Running()) OpenRecordingPage(*recorder, tab, context);
        recorder::CreateRecordingFolder(context.resultFolder);
        const auto tool = platform::LocateTool(context.runDirectory, platform::ToolUse::Processing);
        if (!tool.Found()) {
            return services.notify({platform::MissingToolMessage(tool), core::NoticeIcon::Error});
        }
        const char* display = std::getenv("DISPLAY");
        if (!display) display = "";
        if (recorder::CaptureNeedsDisplay() && !*display) return services.notify(kNoDisplay);
        // The worker holds the recorder, so the shell it types into stays while it runs.
        auto send = recorder::RecordingWorker(recorder->shell, context.controls, tool.path, display,
                                              GrabbedScreen());
        auto worker = [recorder, send = std::move(send)](int row) { send(row); };
        if (!context.batch.Start(std::move(worker), 1, 1)) services.notify(kBusy);
    });

    QObject::connect(tab.stop, &QPushButton::clicked, &tab, [recorder] {
        if (recorder->backend == recorder::CaptureBackend::Portal) {
            recorder->StopPortalLater();
        } else {
            recorder->shell.Send("q");
        }
    });

    QObject::connect(tab.openFolder, &QPushButton::clicked, &tab, [&tab] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(tab.saveFolder->text()));
    });

    // Before the batch runner's shutdown: "q" lets the tool finish the file, then the shell's
    // whole group is ended if it has not gone within the grace.
    services.shutdown.Add([recorder] {
        recorder->shell.Close();
        recorder->StopPortal();
    });
    services.shutdown.AddBusyCheck(
        [recorder] { return recorder->shell.Busy() || recorder->portal.Recording(); });
}

}  // namespace vantaro::shell
