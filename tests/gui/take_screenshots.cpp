// Takes the README's pictures of the main window at its designed size, in Chinese and in
// English, on Qt's offscreen platform: `take_screenshots DIR` writes DIR/main-window.png and
// DIR/main-window-en.png. Not a test; scripts/screenshots runs it.
// `take_screenshots --every-page DIR [--dark]` pictures every page of the window, the power-off
// count-down and the snapshot window in both languages at the three font sizes of the layout
// test (the desktop's default, 12 pt, one and a half times the default), for a person to look
// over; with --dark in Qt's Fusion style with a dark palette. That walk uses the display the
// environment names (QT_QPA_PLATFORM=offscreen for none).
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "board/snapshot_window.h"
#include "core/processing_context.h"
#include "gui_test_support.h"
#include "platform/power_off.h"
#include "shell/desktop.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "shell/power_off_prompt.h"
#include "test_support.h"

namespace {

using vantaro::shell::InterfaceLanguage;

// Three videos on the list as a user's would read: one done, one converting, one waiting, in a
// folder of the user's and not the picture's temporary one.
void ShowThreeVideos(vantaro::shell::Desktop& desktop, const vantaro::test::TempDir& videos) {
    vantaro::shell::MainWindow& window = desktop.Window();
    QStringList paths;
    for (const char* name : {"海边.mp4", "会议记录.mkv", "trip.mp4"}) {
        std::ofstream(videos / name) << "x";
        paths << QString::fromStdString(videos / name);
    }
    vantaro::test::DropPaths(window.processing->list->viewport(), paths);
    // The drop is listed off the GUI thread and answered later.
    vantaro::core::ProcessingList& list = desktop.Context().list;
    vantaro::test::WaitFor([&] { return list.RowCount() == 3; });
    const char* const durations[] = {"00:01:12", "00:24:05", "00:00:48"};
    const char* const statuses[] = {"完成", "正在转码...", "准备就绪..."};
    for (int row = 0; row < list.RowCount() && row < 3; ++row) {
        list.SetCell(row, vantaro::core::kVideoPath, "/home/user/Videos/");
        list.SetCell(row, vantaro::core::kDuration, durations[row]);
        if (row == 1) list.SetCell(row, vantaro::core::kProgress, "37%");
        list.SetCell(row, vantaro::core::kStatus, statuses[row]);
    }
    vantaro::test::WaitFor([&] { return window.processing->list->model()->rowCount() == 3; });
    window.processing->outputRoot->setText(QStringLiteral("/home/user/Videos/Vantaro"));
}

// The window in `language` at its designed size with three videos on its list, as on a desktop
// with a tray, where the window has no menu bar.
struct PicturedWindow {
    explicit PicturedWindow(InterfaceLanguage language) {
        vantaro::shell::InstallInterfaceLanguage(*QCoreApplication::instance(), language);
        desktop = std::make_unique<vantaro::shell::Desktop>(run.Path().string());
        window = &desktop->Window();
        window->show();
        window->resize(803, 699);
        ShowThreeVideos(*desktop, videos);
        window->menuBar()->hide();
        window->resize(803, 699);
        QApplication::processEvents();
    }
    vantaro::test::TempDir run;
    vantaro::test::TempDir videos;
    std::unique_ptr<vantaro::shell::Desktop> desktop;
    vantaro::shell::MainWindow* window = nullptr;
};

bool Take(InterfaceLanguage language, const QString& file) {
    PicturedWindow pictured(language);
    const bool saved = pictured.window->grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

// Never reached: the count-down is pictured and cancelled at once.
class NoPowerOff final : public vantaro::platform::PowerOff {
  public:
    bool PowerOffMachine(std::string*) override { return false; }
};

bool Save(QWidget* widget, const QDir& folder, const QString& name) {
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = widget->grab().save(file);
    std::printf("%s %s (%dx%d)\n", saved ? "wrote" : "could not write", qPrintable(file),
                widget->width(), widget->height());
    return saved;
}

bool TakeEveryPage(InterfaceLanguage language, const QString& size, const QDir& folder) {
    const QString prefix =
        (language == InterfaceLanguage::Chinese ? QStringLiteral("zh-") : QStringLiteral("en-")) +
        size + QLatin1Char('-');
    PicturedWindow pictured(language);
    vantaro::shell::MainWindow& window = *pictured.window;
    vantaro::test::WaitFor(
        [&] { return window.instructions->text->findChildren<QProcess*>().isEmpty(); });
    bool saved = true;
    QTabWidget* tabs = window.tabs;
    QTabWidget* operations = window.processing->operations;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        const int pages = tabs->widget(tab) == window.processing ? operations->count() : 1;
        for (int page = 0; page < pages; ++page) {
            if (pages > 1) operations->setCurrentIndex(page);
            QApplication::processEvents();
            QApplication::processEvents();
            saved =
                Save(&window, folder, prefix + QStringLiteral("%1-%2").arg(tab).arg(page)) && saved;
        }
    }
    NoPowerOff powerOff;
    vantaro::shell::PowerOffPrompt prompt(powerOff, {}, &window);
    prompt.Begin();
    QApplication::processEvents();
    saved = Save(&prompt, folder, prefix + QStringLiteral("power-off")) && saved;
    prompt.Cancel();
    window.tabs->setCurrentWidget(window.processing);
    window.processing->operations->setCurrentWidget(window.processing->removal);
    window.processing->removal->pick->click();
    QApplication::processEvents();
    if (auto* snapshot = window.findChild<vantaro::board::SnapshotWindow*>()) {
        saved = Save(snapshot, folder, prefix + QStringLiteral("snapshot")) && saved;
        delete snapshot;
    }
    return saved;
}

// The layout test's three font sizes.
int EveryPage(const QDir& folder, bool dark) {
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(vantaro::test::DarkPalette());
    }
    const QFont standard = QApplication::font();
    std::printf("on %s, the desktop's font %s %g pt\n", qPrintable(QApplication::platformName()),
                qPrintable(standard.family()), standard.pointSizeF());
    bool saved = true;
    for (const QString& size :
         {QStringLiteral("default"), QStringLiteral("12pt"), QStringLiteral("1.5x")}) {
        QFont font = standard;
        if (size == QStringLiteral("12pt")) font.setPointSizeF(12);
        if (size == QStringLiteral("1.5x")) font.setPointSizeF(standard.pointSizeF() * 1.5);
        QApplication::setFont(font);
        for (InterfaceLanguage language :
             {InterfaceLanguage::Chinese, InterfaceLanguage::English}) {
            saved = TakeEveryPage(language, size, folder) && saved;
        }
    }
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool everyPage = argc >= 3 && std::strcmp(argv[1], "--every-page") == 0;
    const bool dark = everyPage && argc == 4 && std::strcmp(argv[3], "--dark") == 0;
    if (argc != 2 && !(everyPage && (argc == 3 || dark))) {
        std::fprintf(stderr,
                     "usage: take_screenshots DIR\n"
                     "       take_screenshots --every-page DIR [--dark]\n");
        return 2;
    }
    if (everyPage) {
        // On the display the environment names (an X server, Xvfb under the test services), as
        // a user sees it; settings of a user's own stay out of it.
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        int appArgc = 1;
        QApplication application(appArgc, argv);
        return EveryPage(QDir(QString::fromLocal8Bit(argv[2])), dark);
    }
    vantaro::test::GuiApp();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool chinese = Take(InterfaceLanguage::Chinese, folder.filePath("main-window.png"));
    const bool english = Take(InterfaceLanguage::English, folder.filePath("main-window-en.png"));
    return chinese && english ? 0 : 1;
}
