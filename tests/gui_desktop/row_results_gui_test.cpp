// A real batch seen from the window, on Qt's offscreen platform with the real ffmpeg: its figures
// after a stopped row and a hand-off, "重试失败的行", each row's results in its tooltip and
// "打开所在位置" through a stand-in file manager on a session bus of the test's own; appending to
// the list; the focus after a file dialog; and "打开保存目录" on a desktop without a file manager.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyleOption>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/processing_context.h"
#include "gui_test_support.h"
#include "operations/effect_chain.h"
#include "session_bus.h"
#include "shell/add_work.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

namespace fs = std::filesystem;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class RowResultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::GuiApp();
        desktop = std::make_unique<Desktop>(run.Path().string());
        window = &desktop->Window();
        window->show();
        model = window->processing->list->model();
    }
    void TearDown() override {
        test::CloseNotices();
        desktop.reset();
        if (fileManager) {
            fileManager->terminate();
            fileManager->waitForFinished(10000);
        }
    }
    core::ProcessingContext& Context() { return desktop->Context(); }
    QString Line() const {
        return window->findChild<QLabel*>(QStringLiteral("批处理进度"))->text();
    }
    QStringList Names() const {
        EXPECT_TRUE(test::WaitForListing(window));
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row) names << test::Cell(model, row, 2);
        return names;
    }
    QAction* Menu(const char* text) {
        return test::MenuAction(window->processing->list->ContextMenu(), text);
    }
    // a.mp4 and c.mp4 of a second, b.mp4 long enough to be caught at work.
    void MakeClips() {
        ASSERT_TRUE(test::MakeClip(videos / "a.mp4", 1, 160, 120, false));
        ASSERT_TRUE(test::MakeClip(videos / "b.mp4", 20, 640, 360, false));
        ASSERT_TRUE(test::MakeClip(videos / "c.mp4", 1, 160, 120, false));
    }
    // The effects page's batch over the list (a flip), with its results under `out`.
    void StartEffects() {
        window->processing->operations->setCurrentWidget(window->processing->effects);
        window->processing->outputRoot->setText(Q(out.Path().string()));
        Control<QCheckBox>(window, "选择框_左右翻转")->setChecked(true);
        Control<QPushButton>(window, "按钮_杂项")->click();
        ASSERT_TRUE(Context().batch.Running());
    }
    // Waits until the batch's row 2 (b.mp4) is at work, then stops it.
    bool RowTwoAtWork() {
        return test::WaitFor([&] {
            return Context().list.BatchCell(1, core::kStatus) == core::status::kRunning ||
                   !Context().list.BatchCell(1, core::kProgress).empty() ||
                   !Context().batch.Running();
        });
    }
    void StopRowTwoAtWork() {
        ASSERT_TRUE(RowTwoAtWork());
        ASSERT_TRUE(Context().batch.Running()) << "row 2 ended before it could be stopped";
        Menu("停止选中")->trigger();
    }
    // The batch's end as the window shows it.
    void WaitForTheEnd() {
        ASSERT_TRUE(test::WaitFor([&] {
            return !Context().batch.Running() && Line().contains(QStringLiteral("未开始"));
        })) << Line().toStdString();
        Context().batch.WaitUntilIdle();
        QApplication::processEvents();
    }
    std::string Output(const char* stem) const {
        return (out.Path() / operations::kEffectsFolder / (std::string(stem) + "_ok.mp4")).string();
    }

    test::TempDir run;
    test::TempDir videos;
    test::TempDir out;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
    QAbstractItemModel* model = nullptr;
    std::unique_ptr<QProcess> fileManager;
};

// One row stopped at work and the list handed new paths by a second start meanwhile: the end
// counts the batch's own rows, every end named, and no time left stays behind.
TEST_F(RowResultsTest, FiguresAfterAStopAndAHandOffAreTheBatchsOwn) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::ScopedEnvironment tool("VANTARO_FFMPEG", test::Ffmpeg());
    MakeClips();
    test::TempDir other;
    for (const char* name : {"x.mp4", "y.mp4"}) std::ofstream(other / name) << "x";
    desktop->Open({Q(videos.Path().string())});
    ASSERT_EQ(Names(), (QStringList{"a.mp4", "b.mp4", "c.mp4"}));
    StartEffects();
    ASSERT_TRUE(test::WaitFor([&] { return Line().contains(QStringLiteral("剩余")); }));
    ASSERT_TRUE(RowTwoAtWork());
    desktop->Open({Q(other / "x.mp4")});
    ASSERT_EQ(Names(), (QStringList{"x.mp4", "y.mp4"}));
    StopRowTwoAtWork();
    WaitForTheEnd();

    EXPECT_EQ(Line(), QStringLiteral("2 完成, 0 失败, 1 已停止, 0 未开始"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantaro"));
    EXPECT_TRUE(fs::exists(Output("a")));
    EXPECT_TRUE(fs::exists(Output("c")));
    EXPECT_FALSE(fs::exists(Output("b")));
    // The rows handed over were never the batch's.
    EXPECT_EQ(test::Cell(model, 0, core::kStatus), QString());
}

// "重试失败的行" runs the page's operation again for the stopped row only; the row then names
// its result, and "打开所在位置" shows it in the file manager, or says why it cannot.
TEST_F(RowResultsTest, RetryRunsOnlyWhatFailedAndEachRowShowsItsResult) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    if (!test::SessionBus::Running()) GTEST_SKIP() << "dbus-daemon did not start a session bus";
    test::ScopedEnvironment tool("VANTARO_FFMPEG", test::Ffmpeg());
    MakeClips();
    desktop->Open({Q(videos.Path().string())});
    ASSERT_EQ(Names(), (QStringList{"a.mp4", "b.mp4", "c.mp4"}));
    StartEffects();
    StopRowTwoAtWork();
    WaitForTheEnd();
    ASSERT_EQ(test::Cell(model, 1, core::kStatus), QStringLiteral("已停止"));
    const auto aWritten = fs::last_write_time(Output("a"));
    const auto cWritten = fs::last_write_time(Output("c"));

    Menu("重试失败的行")->trigger();
    ASSERT_TRUE(Context().batch.Running());
    WaitForTheEnd();
    EXPECT_EQ(Line(), QStringLiteral("1 完成, 0 失败, 0 已停止, 0 未开始"));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(test::Cell(model, row, core::kStatus), QStringLiteral("完成")) << row;
    }
    EXPECT_TRUE(test::Probe(Output("b")).hasVideo);
    // The rows done before were left alone, their results not written again.
    EXPECT_EQ(fs::last_write_time(Output("a")), aWritten);
    EXPECT_EQ(fs::last_write_time(Output("c")), cWritten);
    EXPECT_EQ(Context().list.Outputs(0), std::vector<std::string>{Output("a")});
    // With nothing left to retry, it says so.
    Menu("重试失败的行")->trigger();
    EXPECT_FALSE(Context().batch.Running());
    ASSERT_NE(test::OpenNotice(), nullptr);
    test::CloseNotices();

    // The row's tooltip names its result.
    const QString tip = model->index(1, core::kStatus).data(Qt::ToolTipRole).toString();
    EXPECT_EQ(tip, QStringLiteral("结果：") + Q(Output("b")));

    // The file manager is asked to show the file itself.
    fileManager = std::make_unique<QProcess>();
    fileManager->start(QStringLiteral(VANTARO_FAKE_FILE_MANAGER), {});
    ASSERT_TRUE(fileManager->waitForReadyRead(30000));
    ASSERT_EQ(fileManager->readLine(), "ready\n");
    window->processing->list->selectRow(1);
    Menu("打开所在位置")->trigger();
    QByteArray calls;
    ASSERT_TRUE(test::WaitFor([&] {
        calls += fileManager->readAll();
        return calls.contains('\n');
    }));
    EXPECT_EQ(QString::fromUtf8(calls),
              QStringLiteral("ShowItems\t") +
                  QUrl::fromLocalFile(Q(Output("b"))).toString(QUrl::FullyEncoded) +
                  QStringLiteral("\n"));
    EXPECT_EQ(test::OpenNotice(), nullptr);

    // Without a file manager, and without an opener for the folder, the window says so.
    fileManager->terminate();
    fileManager->waitForFinished(10000);
    test::TempDir emptyPath;
    test::ScopedEnvironment path("PATH", emptyPath.Path().string());
    Menu("打开所在位置")->trigger();
    ASSERT_TRUE(test::WaitFor([] { return test::OpenNotice() != nullptr; }));
    EXPECT_TRUE(test::OpenNotice()->text().contains(QStringLiteral("没有可以打开文件夹的程序")))
        << test::OpenNotice()->text().toStdString();
}

TEST_F(RowResultsTest, AppendingKeepsTheListAndAddsEachFileOnce) {
    test::TempDir more;
    for (const char* name : {"a.mp4", "b.mkv"}) std::ofstream(videos / name) << "x";
    for (const char* name : {"c.ts", "d.flv"}) std::ofstream(more / name) << "x";
    AddWork& add = *window->addWork;
    QStringList picked;
    QString folder;
    add.choose.files = [&](QWidget*, const QString&) { return picked; };
    add.choose.folder = [&](QWidget*, const QString&) { return folder; };
    test::DropPaths(window->processing->list->viewport(), {Q(videos.Path().string())});
    ASSERT_EQ(Names(), (QStringList{"a.mp4", "b.mkv"}));
    Context().list.SetCell(0, core::kStatus, "完成");

    folder = Q(more.Path().string());
    add.appendFolder->trigger();
    EXPECT_EQ(Names(), (QStringList{"a.mp4", "b.mkv", "d.flv", "c.ts"}));
    EXPECT_EQ(test::Cell(model, 3, core::kId), QStringLiteral("4"));
    EXPECT_EQ(test::Cell(model, 0, core::kStatus), QStringLiteral("完成"));
    // Picked files come alone; those on the list already are not listed twice.
    std::ofstream(videos / "e.avi") << "x";
    picked = {Q(videos / "a.mp4"), Q(more / "c.ts"), Q(videos / "e.avi")};
    add.appendFiles->trigger();
    EXPECT_EQ(Names(), (QStringList{"a.mp4", "b.mkv", "d.flv", "c.ts", "e.avi"}));
    // A drop still replaces the list.
    test::DropPaths(window->processing->list->viewport(), {Q(more.Path().string())});
    EXPECT_EQ(Names(), (QStringList{"d.flv", "c.ts"}));

    // Beside the two add commands on the list's menu, and on the menu bar of a desktop without
    // a tray.
    QMenu* menu = window->processing->list->ContextMenu();
    EXPECT_EQ(menu->actions().indexOf(add.appendFiles), menu->actions().indexOf(add.addFolder) + 1);
    EXPECT_EQ(menu->actions().indexOf(add.appendFolder),
              menu->actions().indexOf(add.addFolder) + 2);
    if (QMenu* bar = window->findChild<QMenu*>(QStringLiteral("窗口菜单"))) {
        EXPECT_TRUE(bar->actions().contains(add.appendFiles));
        EXPECT_TRUE(bar->actions().contains(add.appendFolder));
    }
}

TEST_F(RowResultsTest, TheNewCommandsAndFiguresReadInEnglish) {
    InstallInterfaceLanguage(test::GuiApp(), InterfaceLanguage::English);
    struct Case {
        const char* source;
        const char* english;
    };
    const Case cases[] = {
        {"追加文件…", "Append files…"},
        {"追加文件夹…", "Append folder…"},
        {"重试失败的行", "Retry failed rows"},
        {"打开所在位置", "Show result in folder"},
        {"找不到这 %1 个路径：", "These %1 paths were not found:"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(QString::fromUtf8(c.source)), c.english);
    EXPECT_EQ(ShownMessage(QStringLiteral("2 完成, 0 失败, 1 已停止, 3 未开始")),
              QStringLiteral("2 done, 0 failed, 1 stopped, 3 not started"));
    EXPECT_EQ(Shown(QStringLiteral("没有可以打开文件夹的程序（文件管理器）：/v")),
              QStringLiteral("No program (file manager) can open the folder: /v"));
    InstallInterfaceLanguage(test::GuiApp(), InterfaceLanguage::Chinese);
}

// After a file dialog the focus comes back as a focus change of its own, which a screen reader is
// told of, and the ring shows it; Qt's own restore of the focus is neither.
TEST_F(RowResultsTest, TheFocusComesBackAsAFocusChangeAfterAFileDialog) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* list = window->processing->list;
    list->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test::WaitFor([&] { return list->hasFocus(); }));
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);

    struct Seen : QObject {
        std::vector<Qt::FocusReason> reasons;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::FocusIn) {
                reasons.push_back(static_cast<QFocusEvent*>(event)->reason());
            }
            return false;
        }
    } seen;
    list->installEventFilter(&seen);
    static int accessibleFocus = 0;
    static QObject* watched = nullptr;
    watched = list;
    accessibleFocus = 0;
    const auto previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::Focus && event->object() == watched) ++accessibleFocus;
    });
    // Qt's offscreen platform has no accessibility bridge, so the event itself is seen only where
    // one is active; the focus change it is made from is seen everywhere.
    QAccessible::setActive(true);
    const bool accessible = QAccessible::isActive();

    // A modal dialog that takes the focus and the window's activation, as the file dialog does.
    window->addWork->choose.files = [](QWidget* parent, const QString&) {
        QDialog dialog(parent);
        auto* edit = new QLineEdit(&dialog);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QApplication::processEvents();
        dialog.close();
        return QStringList();
    };
    window->addWork->appendFiles->trigger();
    const bool back = test::WaitFor([&] {
        return list->hasFocus() && !seen.reasons.empty() &&
               seen.reasons.back() == Qt::OtherFocusReason && (accessibleFocus > 0 || !accessible);
    });
    QAccessible::installUpdateHandler(previous);
    QAccessible::setActive(false);
    list->removeEventFilter(&seen);
    ASSERT_TRUE(back) << list->hasFocus() << " " << seen.reasons.size() << " " << accessibleFocus;
    QStyleOption option;
    option.initFrom(list);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
}

TEST_F(RowResultsTest, OpeningTheSaveFolderWithoutAnOpenerSaysSoInTheWindow) {
    test::TempDir emptyPath;
    test::ScopedEnvironment path("PATH", emptyPath.Path().string());
    window->processing->outputRoot->setText(Q(out.Path().string()));
    window->processing->openRoot->click();
    ASSERT_NE(test::OpenNotice(), nullptr);
    EXPECT_EQ(test::OpenNotice()->text(),
              QStringLiteral("没有可以打开文件夹的程序（文件管理器）：") + Q(out.Path().string()));
}

[[maybe_unused]] const auto* const kSessionBus =
    ::testing::AddGlobalTestEnvironment(new test::SessionBus);

}  // namespace
}  // namespace vantaro::shell
