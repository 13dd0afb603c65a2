// How the window starts as the program starts it (Desktop::Show): only what it shows first is
// made before its first map; the other pages, their handlers and remembered values, the banner's
// titles, the tray icon and the status bar's figures follow from the event loop; the Wayland
// recorder's GStreamer part is loaded only when a recording asks for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QWindow>
#include <fstream>
#include <set>
#include <string>

#include "core/processing_context.h"
#include "gui_test_support.h"
#include "shell/artwork.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "shell/processing_list_view.h"
#include "shell/remembered_settings.h"
#include "shell/screencast_module.h"
#include "shell/status_bar.h"
#include "shell/tray_icon.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

using test::WaitFor;

// The window a desktop made, found as the program's user would: among the top-level windows,
// without asking the desktop (which would complete it).
MainWindow* ShownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget)) return window;
    }
    return nullptr;
}

bool Mapped(const char* library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(library) != std::string::npos) return true;
    }
    return false;
}

class WindowStart : public ::testing::Test {
  protected:
    void SetUp() override { test::GuiApp(); }
    void TearDown() override {
        test::CloseNotices();
        desktop.reset();
    }
    test::TempDir run;
    test::TempDir config;
    test::ScopedEnvironment configHome{"XDG_CONFIG_HOME", config.Path().string()};
    std::unique_ptr<Desktop> desktop;
};

// The font files of this machine that fontconfig lists for a pattern: ":lang=zh", the fonts
// that cover Chinese.
std::set<std::string> FontFiles(const char* pattern = ":lang=zh") {
    QProcess list;
    list.start(QStringLiteral("fc-list"), {QString::fromUtf8(pattern), QStringLiteral("file")});
    list.waitForFinished(30000);
    std::set<std::string> files;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
        const qsizetype colon = line.lastIndexOf(':');
        if (colon > 0) files.insert(line.left(colon).toStdString());
    }
    return files;
}

// Which of these files this process has mapped: a font in use is.
std::set<std::string> MappedOf(const std::set<std::string>& files) {
    std::set<std::string> mapped;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && files.count(line.substr(slash))) {
            mapped.insert(line.substr(slash));
        }
    }
    return mapped;
}

// First in this program, so that no earlier case has opened the fonts already.
TEST_F(WindowStart, InEnglishNoChineseTextIsMeasuredBeforeTheFirstMap) {
    const std::set<std::string> chinese = FontFiles();
    ASSERT_FALSE(chinese.empty()) << "the tests need a font for Chinese (fonts-noto-cjk)";
    const std::set<std::string> before = MappedOf(chinese);
    InstallInterfaceLanguage(*QCoreApplication::instance(), InterfaceLanguage::English);
    desktop = std::make_unique<Desktop>(run.Path().string());
    desktop->Show();
    MainWindow* window = ShownWindow();
    ASSERT_NE(window, nullptr);
    // A source text laid out before its translation would open a Chinese font for nothing.
    EXPECT_EQ(MappedOf(chinese), before);
    EXPECT_EQ(window->tabs->tabText(0), QStringLiteral("Video processing"));
    desktop.reset();
    InstallInterfaceLanguage(*QCoreApplication::instance(), InterfaceLanguage::Chinese);
}

TEST_F(WindowStart, TheFirstPageIsOnScreenFirstAndTheRestFollowsTheFirstMap) {
    desktop = std::make_unique<Desktop>(run.Path().string());
    desktop->Show();
    MainWindow* window = ShownWindow();
    ASSERT_NE(window, nullptr);
    // Before the event loop has turned: the first page and the output root are there, the
    // other pages are empty, and nothing has touched the session bus or the tool.
    EXPECT_NE(Control<QComboBox>(window, "组合框_选择输出格式"), nullptr);
    EXPECT_EQ(Control<QLineEdit>(window, "编辑框_下载路径")->text(),
              QString::fromStdString(desktop->Context().resultFolder));
    for (const char* later :
         {"编辑框_线程", "编辑框_录屏帧率", "编辑框_字幕路径", "选择框_记住设置"}) {
        EXPECT_EQ(Control<QWidget>(window, later), nullptr) << later;
    }
    EXPECT_EQ(window->tabs->count(), 4);
    EXPECT_EQ(window->processing->operations->count(), 8);
    EXPECT_TRUE(desktop->Tray().Tip().isEmpty());
    // The window's icon is read without Qt's image plugins, and the hand-over socket without
    // Qt Network: neither is loaded before the first map.
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(Mapped("/imageformats/"));
    EXPECT_FALSE(Mapped("libQt6Network"));
    const QString processorBeforeMap = window->status->PartText(0);  // the caption alone
    // The banner's picture without its titles, whose large type loads fonts of its own sizes.
    EXPECT_EQ(window->banner->pixmap().toImage(), BannerPicture(1, false).toImage());

    ASSERT_TRUE(WaitFor([&] { return Control<QWidget>(window, "编辑框_录屏帧率") != nullptr; }));
    EXPECT_TRUE(window->windowHandle()->isExposed());
    for (const char* later : {"编辑框_字幕路径", "选择框_记住设置"}) {
        EXPECT_NE(Control<QWidget>(window, later), nullptr) << later;
    }
    EXPECT_EQ(desktop->Tray().Tip(), QStringLiteral("Quillet"));
    EXPECT_NE(window->status->PartText(0), processorBeforeMap);
    EXPECT_EQ(window->banner->pixmap().toImage(), BannerPicture(1).toImage());
    // The handlers and the workers' view of the controls are in place: a value typed now
    // reaches what a worker reads.
    Control<QLineEdit>(window, "编辑框_录屏帧率")->setText(QStringLiteral("12"));
    EXPECT_EQ(desktop->Context().controls.Text("编辑框_录屏帧率"), "12");

    // The download tab is made when it is first chosen, with its handler (which takes dropped
    // task lists), and the save folder is set as on every switch to the tab.
    QApplication::processEvents();
    EXPECT_EQ(Control<QWidget>(window, "编辑框_线程"), nullptr);
    window->tabs->setCurrentWidget(window->download);
    ASSERT_NE(Control<QLineEdit>(window, "编辑框_线程"), nullptr);
    EXPECT_TRUE(window->download->onTaskListDropped);
    EXPECT_FALSE(Control<QLineEdit>(window, "编辑框_保存路径")->text().isEmpty());
    Control<QLineEdit>(window, "编辑框_线程")->setText(QStringLiteral("3"));
    EXPECT_EQ(desktop->Context().controls.Text("编辑框_线程"), "3");
    // Asking for the window later gives the same one, complete.
    EXPECT_EQ(&desktop->Window(), window);
}

// Bold faces of a CJK font are megabytes each: every banner picture, the lists' captions with a
// row selected, and the download tab are drawn without one.
TEST_F(WindowStart, NothingInTheWindowOpensABoldChineseFace) {
    const std::set<std::string> bold = FontFiles(":lang=zh:weight=200");
    ASSERT_FALSE(bold.empty()) << "the tests need a bold font for Chinese (fonts-noto-cjk)";
    const std::set<std::string> before = MappedOf(bold);
    desktop = std::make_unique<Desktop>(run.Path().string());
    MainWindow& window = desktop->Window();
    window.show();
    test::TempDir videos;
    const std::string video = videos / "a.mp4";
    std::ofstream(video) << "x";
    window.processing->AddAsDropped(QString::fromStdString(video));
    ASSERT_TRUE(WaitFor([&] { return window.processing->list->model()->rowCount() == 1; }));
    window.processing->list->selectRow(0);
    for (int picture : {1, 2, 3}) {
        window.banner->Show(picture);
        window.grab();
    }
    window.tabs->setCurrentWidget(window.download);
    window.grab();
    EXPECT_EQ(MappedOf(bold), before);
}

TEST_F(WindowStart, RememberedValuesOfTheFirstPageAreThereAtTheFirstMapAndTheRestFollow) {
    desktop = std::make_unique<Desktop>(run.Path().string());
    MainWindow& first = desktop->Window();
    Control<QCheckBox>(&first, kRememberControl)->setChecked(true);
    Control<QComboBox>(&first, "组合框_选择输出格式")->setCurrentIndex(2);
    Control<QLineEdit>(&first, "编辑框_线程")->setText(QStringLiteral("7"));
    first.resize(900, 720);
    desktop.reset();  // closing keeps the values

    desktop = std::make_unique<Desktop>(run.Path().string());
    desktop->Show();
    MainWindow* window = ShownWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(900, 720));
    EXPECT_EQ(Control<QComboBox>(window, "组合框_选择输出格式")->currentIndex(), 2);
    ASSERT_TRUE(WaitFor([&] { return Control<QWidget>(window, "编辑框_录屏帧率") != nullptr; }));
    EXPECT_TRUE(Control<QCheckBox>(window, kRememberControl)->isChecked());
    EXPECT_EQ(desktop->Context().controls.Text("组合框_选择输出格式"), "2");
    EXPECT_EQ(window->size(), QSize(900, 720));
    // Closed without the download tab ever chosen: what was kept for it stays.
    QApplication::processEvents();
    ASSERT_EQ(Control<QWidget>(window, "编辑框_线程"), nullptr);
    desktop.reset();

    desktop = std::make_unique<Desktop>(run.Path().string());
    desktop->Show();
    window = ShownWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Control<QWidget>(window, "编辑框_录屏帧率") != nullptr; }));
    window->tabs->setCurrentWidget(window->download);
    EXPECT_EQ(Control<QLineEdit>(window, "编辑框_线程")->text(), QStringLiteral("7"));
    EXPECT_EQ(desktop->Context().controls.Text("编辑框_线程"), "7");
}

TEST_F(WindowStart, PathsOpenedBeforeTheFirstMapAreOnTheList) {
    test::TempDir videos;
    std::ofstream(videos / "a.mp4") << "x";
    desktop = std::make_unique<Desktop>(run.Path().string());
    desktop->Show();
    desktop->Open({QString::fromStdString((videos / "a.mp4"))});
    MainWindow* window = ShownWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Control<QWidget>(window, "编辑框_录屏帧率") != nullptr; }));
    QAbstractItemModel* model = window->processing->list->model();
    ASSERT_TRUE(WaitFor([&] { return model->rowCount() == 1; }));
    EXPECT_EQ(test::Cell(model, 0, 2), QStringLiteral("a.mp4"));
}

// A window shown minimized, or by a desktop that exposes it late, completes itself anyway.
TEST_F(WindowStart, AWindowNeverExposedStillGetsItsTrayIconAndPages) {
    desktop = std::make_unique<Desktop>(run.Path().string());
    desktop->Show();
    MainWindow* window = ShownWindow();
    ASSERT_NE(window, nullptr);
    // Filters installed last see events first: this one takes every exposure away.
    struct NoExposure : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            return event->type() == QEvent::Expose;
        }
    } noExposure;
    window->windowHandle()->installEventFilter(&noExposure);
    ASSERT_TRUE(WaitFor([&] { return !desktop->Tray().Tip().isEmpty(); }));
    EXPECT_NE(Control<QWidget>(window, "编辑框_录屏帧率"), nullptr);
    window->windowHandle()->removeEventFilter(&noExposure);
}

#ifdef VANTARO_SCREENCAST_MODULE_BUILT
TEST_F(WindowStart, GStreamerIsLoadedOnlyWhenARecordingOnWaylandAsksForIt) {
    desktop = std::make_unique<Desktop>(run.Path().string());
    desktop->Show();
    MainWindow* window = ShownWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Control<QWidget>(window, "编辑框_录屏帧率") != nullptr; }));
    EXPECT_FALSE(Mapped("libgstreamer-1.0"));
    EXPECT_FALSE(Mapped("libgio-2.0"));

    // The module lies beside this program, as it lies beside the window in the build tree.
    const recorder::ScreenCastFactory factory = ScreenCastFromModule();
    ASSERT_TRUE(factory);
    std::unique_ptr<recorder::ScreenCast> cast = factory();
    ASSERT_NE(cast, nullptr);
    EXPECT_TRUE(Mapped("libgstreamer-1.0"));
    // A second recording finds it loaded.
    EXPECT_NE(factory(), nullptr);
}
#endif

}  // namespace
}  // namespace vantaro::shell
