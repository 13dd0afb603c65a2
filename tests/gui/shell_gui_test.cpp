// The desktop program under Qt's offscreen platform: controls are found by their names, drops
// and clicks are real events, and conversions run the real ffmpeg.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/processing_context.h"
#include "gui_test_support.h"
#include "shell/add_work.h"
#include "shell/batch_progress_view.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/drop_import_worker.h"
#include "shell/main_window.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

using test::DropPaths;
using test::WaitFor;

void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::GuiApp();
        desktop = std::make_unique<Desktop>(run.Path().string());
        window = &desktop->Window();
        window->show();
        list = window->processing->list;
        model = list->model();
    }
    void TearDown() override {
        test::CloseNotices();
        desktop.reset();
    }
    void ProcessEvents() { QApplication::processEvents(); }
    template <typename T>
    T* Find(const char* name) {
        T* control = Control<T>(window, name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QAction* MenuCommand(const char* text) { return test::MenuAction(list->ContextMenu(), text); }

    test::TempDir run;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
    ProcessingListView* list = nullptr;
    QAbstractItemModel* model = nullptr;
};

TEST_F(ShellTest, ControlsStartWithTheirDesignedValues) {
    struct Case {
        const char* name;
        std::string value;  // as the workers read it
    };
    const Case cases[] = {
        {"编辑框_下载路径", run.Path().string()},
        {"编辑框_去水印保存目录", run.Path().string() + "/已去除水印/"},
        {"组合框_选择输出格式", "0"},
        {"选择框3", "1"},
        {"组合框1", "0"},
        {"编辑框_分辨率", "1280*720"},
        {"编辑框_码率", "512k"},
        {"编辑框_帧率", "12"},
        {"选择框2", "0"},
        {"组合框_图片", "0"},
        {"编辑框_X轴百分比", "75"},
        {"编辑框_Y轴顶边边距", "5"},
        {"编辑框_X轴", "75"},
        {"编辑框_Y轴宽度", "5"},
        {"编辑框_边缘厚度", "25"},
        {"选择框1", "0"},
        {"编辑框_剪辑开始", "00:00:10"},
        {"编辑框_剪辑结束", "00:00:20"},
        {"编辑框_X轴百分比2", "75"},
        {"编辑框_Y轴顶边边距3", "5"},
        {"编辑框_剪切时间", "1"},
        {"编辑框_网格透明度", "50"},
        {"编辑框_滚动速度", "4"},
        {"编辑框_比特率", "3000"},
        {"颜色选择器1", "255"},
        {"选择框_视频调色", "0"},
        {"编辑框_文件名", "视频命名"},
        {"选择框_随机名", "0"},
        {"选择框_随机名2", "1"},
        {"编辑框_线程", "5"},
        {"选择框_全屏模式", "1"},
        {"编辑框_录屏帧率", "25"},
        {"组合框_选择输出格式2", "0"},
        {"编辑框_录像文件名", "录像"},
        {"编辑框_剪辑开始1", "01:30:10"},
        {"选择框_鼠标", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktop->Context().controls.Text(c.name), c.value) << c.name;
    }
    for (const char* name :
         {"按钮_下载",      "按钮_路径",     "按钮_打开保存目录",  "按钮_背景音乐",
          "按钮_杂项",      "按钮_水印",     "按钮_图片水印",      "按钮_去水印",
          "按钮_去水印1",   "按钮_剪辑视频", "按钮_画中画",        "按钮_添加任务",
          "按钮_打开目录",  "按钮_开始下载", "按钮_全部停止",      "按钮_更改路径",
          "按钮_开始录屏",  "按钮_停止录屏", "按钮_打开保存目录1", "按钮_开始下载1",
          "按钮_开始下载2", "按钮_开始下载3"}) {
        Find<QPushButton>(name);
    }
    EXPECT_EQ(Find<QPushButton>("按钮_开始录屏")->text(), QStringLiteral("开始录屏(F4)"));
    EXPECT_EQ(Find<QTabWidget>("高级选择夹2")->count(), 8);
    EXPECT_EQ(window->processing->effects->effects.size(), 29u);

    // A picked preset disables the custom position; "自定义" brings it back.
    Find<QComboBox>("组合框_图片")->setCurrentIndex(2);
    EXPECT_FALSE(Find<QLineEdit>("编辑框_X轴百分比")->isEnabled());
    EXPECT_EQ(desktop->Context().controls.Text("组合框_图片"), "2");
    Find<QComboBox>("组合框_图片")->setCurrentIndex(0);
    EXPECT_TRUE(Find<QLineEdit>("编辑框_X轴百分比")->isEnabled());
}

TEST_F(ShellTest, DropsFillTheListAndThePathBoxes) {
    test::TempDir videos;
    for (const char* name : {"b.mkv", "a.mp4", "notes.txt", "c.MP4"}) Touch(videos / name);

    DropPaths(list->viewport(), {QString::fromStdString(videos.Path().string())});
    ProcessEvents();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(test::Cell(model, 0, 2), "a.mp4");
    EXPECT_EQ(test::Cell(model, 1, 2), "c.MP4");
    EXPECT_EQ(test::Cell(model, 2, 2), "b.mkv");
    EXPECT_EQ(test::Cell(model, 2, 1), QString::fromStdString(videos / "b.mkv"));
    // The designed widths (the ID's widened for six figures, taken from the path and the name),
    // and duration, progress and status centred.
    const int widths[] = {50, 135, 195, 80, 80, 50, 100, 100};
    EXPECT_GT(list->columnWidth(0), widths[0]);
    for (int column = 0; column < 8; ++column) {
        if (column >= 3) {
            EXPECT_EQ(list->columnWidth(column), widths[column]) << column;
        }
        const int alignment = model->index(0, column).data(Qt::TextAlignmentRole).toInt();
        const bool centred = column == 3 || column == 4;
        if (column < 7) {
            EXPECT_EQ((alignment & Qt::AlignHCenter) != 0, centred) << column;
        }
    }
    EXPECT_TRUE(model->index(0, 7).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter);

    // On an edit box each dropped file replaces the text: the last one stays.
    auto* subtitle = Find<QLineEdit>("编辑框_字幕路径");
    DropPaths(subtitle,
              {QString::fromStdString(videos / "a.mp4"), QString::fromStdString(videos / "b.mkv")});
    EXPECT_EQ(subtitle->text(), QString::fromStdString(videos / "b.mkv"));
    EXPECT_EQ(desktop->Context().controls.Text("编辑框_字幕路径"), videos / "b.mkv");
}

// Paths given together (a hand-off, the file dialog's picks) are listed off the GUI thread as
// drops one after another: the last one that exists decides the rows, the missing ones are named.
TEST_F(ShellTest, PathsGivenTogetherListTheLastOneThatIsThereAndNameTheMissing) {
    test::TempDir first;
    test::TempDir second;
    Touch(first / "x.mp4");
    for (const char* name : {"y.mkv", "z.mp4"}) Touch(second / name);
    const QString gone = QString::fromStdString(second / "gone.mp4");
    QStringList missing;
    bool told = false;
    window->processing->AddAllAsDropped(
        {QString::fromStdString(first / "x.mp4"), QString::fromStdString(second / "y.mkv"), gone},
        [&](const QStringList& paths) {
            missing = paths;
            told = true;
        });
    ASSERT_TRUE(WaitFor([&] { return told && window->processing->dropImport->Idle(); }));
    ProcessEvents();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(test::Cell(model, 0, 2), "z.mp4");
    EXPECT_EQ(test::Cell(model, 1, 2), "y.mkv");
    EXPECT_EQ(missing, QStringList{gone});

    // Only missing paths: the rows stay.
    told = false;
    window->processing->AddAllAsDropped({gone}, [&](const QStringList&) { told = true; });
    ASSERT_TRUE(WaitFor([&] { return told; }));
    ProcessEvents();
    EXPECT_EQ(model->rowCount(), 2);
}

// Holds the listing thread at one round of its listings until the test lets it go (a bound only
// ends a broken test).
class ListingGate {
  public:
    explicit ListingGate(int round) : round_(round) {}
    std::function<void()> Hook() {
        return [this] {
            if (rounds_++ != round_) return;
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.wait_for(lock, std::chrono::minutes(1), [&] { return open_; });
        };
    }
    bool Held() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    ~ListingGate() { Open(); }

  private:
    const int round_;
    int rounds_ = 0;  // the listing thread's own
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
};

// A folder of many files replaced and, at once, files appended: the GUI thread hands both over
// and goes on answering while the folder is listed, the answers come back later, never inside the
// call that asked, and the append lands after the folder's rows, each file once.
TEST_F(ShellTest, AnAppendAskedWhileAFolderIsListedLandsAfterItsRows) {
    constexpr int kFiles = 20000;
    test::TempDir big;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "v%05d.mp4", i);
        std::ofstream(big / name);
    }
    test::TempDir more;
    for (const char* name : {"c.mkv", "d.mp4"}) Touch(more / name);
    DropImportWorker& worker = *window->processing->dropImport;
    ListingGate held(1);
    worker.beforeListing = held.Hook();

    // An answer comes back by the event loop, even one the thread has at once.
    bool asking = true;
    bool answeredInside = false;
    bool answered = false;
    worker.Replace({QString::fromStdString(more / "gone.mp4")}, [&](const QStringList&) {
        answeredInside = asking;
        answered = true;
    });
    asking = false;
    ASSERT_TRUE(WaitFor([&] { return answered; }));
    EXPECT_FALSE(answeredInside);

    DropPaths(list->viewport(), {QString::fromStdString(big.Path().string())}, false);
    ASSERT_TRUE(WaitFor([&] { return held.Held(); }));
    // The thread is held in the folder's listing: "追加文件夹…" and "追加文件…" are taken, one
    // file twice and one on the folder's list, and the GUI thread answers a zero timer before
    // the thread has listed anything.
    AddWork& add = *window->addWork;
    add.choose.folder = [&](QWidget*, const QString&) {
        return QString::fromStdString(more.Path().string());
    };
    add.appendFolder->trigger();
    add.choose.files = [&](QWidget*, const QString&) {
        return QStringList{QString::fromStdString(big / "v00000.mp4"),
                           QString::fromStdString(more / "c.mkv")};
    };
    add.appendFiles->trigger();
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(WaitFor([&] { return ticked; }));
    EXPECT_FALSE(worker.Idle());
    EXPECT_EQ(model->rowCount(), 0);

    held.Open();
    ASSERT_TRUE(test::WaitForListing(window));
    ASSERT_EQ(model->rowCount(), kFiles + 2);
    EXPECT_EQ(test::Cell(model, 0, 2), "v00000.mp4");
    EXPECT_EQ(test::Cell(model, kFiles - 1, 2), "v19999.mp4");
    EXPECT_EQ(test::Cell(model, kFiles, 2), "d.mp4");
    EXPECT_EQ(test::Cell(model, kFiles + 1, 2), "c.mkv");
    EXPECT_EQ(test::Cell(model, kFiles + 1, 0), QString::number(kFiles + 2));
    EXPECT_EQ(test::OpenNotice(), nullptr);
}

// 清空列表 asked while a dropped folder is still being listed empties the list after the folder's
// rows, and a drop after the clear fills it again: the later request wins.
TEST_F(ShellTest, AClearAskedWhileAFolderIsListedLeavesTheListEmpty) {
    test::TempDir videos;
    for (const char* name : {"a.mp4", "b.mkv"}) Touch(videos / name);
    DropImportWorker& worker = *window->processing->dropImport;
    ListingGate held(0);
    worker.beforeListing = held.Hook();
    DropPaths(list->viewport(), {QString::fromStdString(videos.Path().string())}, false);
    ASSERT_TRUE(WaitFor([&] { return held.Held(); }));
    MenuCommand("清空列表")->trigger();
    held.Open();
    ASSERT_TRUE(test::WaitForListing(window));
    EXPECT_EQ(model->rowCount(), 0);

    MenuCommand("清空列表")->trigger();
    DropPaths(list->viewport(), {QString::fromStdString(videos.Path().string())});
    EXPECT_EQ(model->rowCount(), 2);
}

// A drop or a hand-off of many paths that are not there says so once, with their count.
TEST_F(ShellTest, ManyMissingPathsAreSaidInOneNotice) {
    test::TempDir videos;
    Touch(videos / "a.mp4");
    QStringList paths = {QString::fromStdString(videos / "a.mp4")};
    for (const char* name : {"x.mp4", "y.mp4", "z.mkv"}) {
        paths << QString::fromStdString(videos / (std::string("gone/") + name));
    }
    const std::function<void()> ways[] = {
        [&] { DropPaths(list->viewport(), paths); },
        [&] {
            desktop->Open(paths);
            ASSERT_TRUE(test::WaitForListing(window));
        },
    };
    for (const auto& way : ways) {
        way();
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) boxes << box;
        }
        ASSERT_EQ(boxes.size(), 1);
        const QString text = boxes.front()->text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("找不到这 3 个路径："))) << text.toStdString();
        for (int i = 1; i < paths.size(); ++i) EXPECT_TRUE(text.contains(paths[i])) << i;
        EXPECT_EQ(model->rowCount(), 1);
        test::CloseNotices();
        ProcessEvents();
    }
}

TEST_F(ShellTest, ConversionFromTheWindowCompletesEveryRow) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir videos;
    test::TempDir out;
    ASSERT_TRUE(test::MakeClip(videos / "one.mp4", 1));
    ASSERT_TRUE(test::MakeClip(videos / "two.mkv", 1));
    setenv("VANTARO_FFMPEG", test::Ffmpeg().c_str(), 1);

    DropPaths(list->viewport(), {QString::fromStdString(videos / "one.mp4")});
    Find<QLineEdit>("编辑框_下载路径")->setText(QString::fromStdString(out.Path().string()));
    Find<QComboBox>("组合框_选择输出格式")->setCurrentIndex(3);  // TS
    auto* start = Find<QPushButton>("按钮_下载");
    QTest::mouseClick(start, Qt::LeftButton);

    // Locked at once, unlocked by the batch's end, and the window answered all along.
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("编辑框_下载路径")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>("组合框_选择输出格式")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("按钮_路径")->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return start->isEnabled(); }));
    EXPECT_TRUE(Find<QLineEdit>("编辑框_下载路径")->isEnabled());
    ProcessEvents();

    ASSERT_EQ(model->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(test::Cell(model, row, 7), QStringLiteral("完成")) << row;
        EXPECT_EQ(test::Cell(model, row, 4), QStringLiteral("100%")) << row;
    }
    for (const char* name : {"one.ts", "two.ts"}) {
        const auto probe = test::Probe((out.Path() / "已转码" / name).string());
        EXPECT_TRUE(probe.ok && probe.hasVideo && probe.hasAudio) << name;
    }
    EXPECT_FALSE(Find<QPlainTextEdit>("编辑框1")->toPlainText().isEmpty());
    EXPECT_EQ(test::OpenNotice(), nullptr);
}

TEST_F(ShellTest, RowsSideBySideNeverRunMoreToolsThanTheSetting) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir videos;
    test::TempDir out;
    test::TempDir tools;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
        ASSERT_TRUE(test::MakeClip(videos / name, 1));
    }
    // The real tool behind a wrapper that notes when each run begins and ends. A run waits (up
    // to a bound that only ends a broken test) until a second one has begun, so that two at
    // once is certain to happen and a third would show.
    const std::string log = tools / "runs.log";
    const std::string wrapper = tools / "ffmpeg";
    std::ofstream(wrapper) << "#!/bin/sh\n"
                           << "echo start >> '" << log << "'\n"
                           << "n=0\n"
                           << "while [ \"$(grep -c start '" << log
                           << "')\" -lt 2 ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n"
                           << "'" << test::Ffmpeg() << "' \"$@\"\n"
                           << "code=$?\n"
                           << "echo end >> '" << log << "'\n"
                           << "exit $code\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    setenv("VANTARO_FFMPEG", wrapper.c_str(), 1);

    DropPaths(list->viewport(), {QString::fromStdString(videos / "a.mp4")});
    ProcessEvents();
    ASSERT_EQ(model->rowCount(), 3);
    Find<QLineEdit>("编辑框_下载路径")->setText(QString::fromStdString(out.Path().string()));
    auto* rowsAtOnce = Find<QSpinBox>("调节框_同时处理");
    EXPECT_EQ(rowsAtOnce->value(), 1);
    EXPECT_EQ(rowsAtOnce->minimum(), 1);
    rowsAtOnce->setValue(2);
    auto* start = Find<QPushButton>("按钮_下载");
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return start->isEnabled(); }));
    ProcessEvents();
    window->batchProgress->Refresh();

    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(test::Cell(model, row, 7), QStringLiteral("完成")) << row;
    }
    std::ifstream runs(log);
    int alive = 0, most = 0, begun = 0;
    for (std::string line; std::getline(runs, line);) {
        if (line == "start") ++begun;
        alive += line == "start" ? 1 : -1;
        most = std::max(most, alive);
    }
    // Two runs a row, one after another: the look at its streams and the conversion (an MP4
    // output needs no look at what the conversion wrote: its muxer refuses what it cannot carry).
    EXPECT_EQ(begun, 6);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(most, 2);
    // The batch as a whole: every row done, no time left, and the title is the window's own again.
    EXPECT_EQ(window->batchProgress->Line()->text(),
              QStringLiteral("3 完成, 0 失败, 0 已停止, 0 未开始"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantaro"));
    rowsAtOnce->setValue(1);
}

TEST_F(ShellTest, SecondStartWhileABatchRunsIsRefused) {
    test::TempDir videos;
    Touch(videos / "a.mp4");
    DropPaths(list->viewport(), {QString::fromStdString(videos / "a.mp4")});
    auto& context = desktop->Context();
    context.list.SetCell(0, core::kProgress, "42%");

    // Another operation's batch holds the runner until released.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    ASSERT_TRUE(context.batch.Start(
        [&](int) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
        },
        1, 1));

    auto* start = Find<QPushButton>("按钮_下载");
    QTest::mouseClick(start, Qt::LeftButton);
    QMessageBox* notice = test::OpenNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text().toStdString(), core::kBatchBusyMessage);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(context.list.Cell(0, core::kProgress), "42%");  // the running batch's cells stay

    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    context.batch.WaitUntilIdle();
}

TEST_F(ShellTest, ListMenuCommands) {
    std::vector<core::ProcessingTask> rows(4);
    for (int i = 0; i < 4; ++i) {
        rows[static_cast<size_t>(i)].cells[core::kId] = std::to_string(i + 1);
        rows[static_cast<size_t>(i)].cells[core::kFileName] = "v" + std::to_string(i + 1) + ".mp4";
    }
    desktop->Context().list.ReplaceAll(rows);
    ProcessEvents();
    ASSERT_EQ(model->rowCount(), 4);

    // Rows 1 and 3 checked through the view's check boxes.
    for (int row : {0, 2}) {
        ASSERT_TRUE(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    }
    MenuCommand("删除选中")->trigger();
    ProcessEvents();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(test::Cell(model, 0, 2), "v2.mp4");
    EXPECT_EQ(test::Cell(model, 1, 2), "v4.mp4");

    MenuCommand("反向选中")->trigger();
    ProcessEvents();
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(model->data(model->index(row, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    }

    // The duration of a row not yet read copies the empty text; the name copies the name.
    list->selectRow(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    MenuCommand("复制时长")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    MenuCommand("复制文件名称")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("v4.mp4"));

    // Delete removes the checked rows (all of them now).
    QTest::keyClick(list, Qt::Key_Delete);
    ProcessEvents();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ShellTest, BannerFollowsAClickAndTheTimer) {
    Banner* banner = window->banner;
    EXPECT_EQ(banner->ActiveIndicator(), 1);
    QTest::mouseClick(Find<QLabel>("标签3"), Qt::LeftButton);
    EXPECT_EQ(banner->ActiveIndicator(), 3);
    EXPECT_EQ(banner->Picture(), 3);

    QTimer* timer = Find<QTimer>("时钟3");
    EXPECT_EQ(timer->interval(), 5000);
    QSignalSpy tick(timer, &QTimer::timeout);
    timer->start(1);
    ASSERT_TRUE(tick.wait(10000));
    timer->stop();
    EXPECT_EQ(banner->ActiveIndicator(), 1);
    EXPECT_EQ(banner->Picture(), 1);
}

TEST_F(ShellTest, ShowHideTwiceLeavesTheWindowShown) {
    ASSERT_TRUE(window->isVisible());
    QAction* toggle = desktop->Tray().ToggleAction();
    EXPECT_EQ(toggle->text(), QStringLiteral("显示隐藏"));
    toggle->trigger();
    ProcessEvents();
    EXPECT_TRUE(!window->isVisible() || window->isMinimized());
    toggle->trigger();
    ProcessEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(desktop->Tray().Tip(), QStringLiteral("Quillet"));
}

TEST(DesktopLifetime, ClosingEndsTheRunningLoopAndNoLaterOne) {
    test::GuiApp();
    {
        // Closed inside the application's loop: the loop ends, as the program's exit needs.
        test::TempDir run;
        Desktop desktop(run.Path().string());
        desktop.Window().show();
        QTimer::singleShot(0, &desktop.Window(), [&] { desktop.Window().close(); });
        QTimer bound;  // ends a loop that the close failed to end
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        bound.start(60000);
        EXPECT_EQ(QApplication::exec(), 0);
    }
    {
        // Destroyed with no loop running, as after the program's loop or between tests.
        test::TempDir run;
        Desktop desktop(run.Path().string());
    }
    QTimer timer;
    QSignalSpy tick(&timer, &QTimer::timeout);
    timer.start(1);
    EXPECT_TRUE(tick.wait(10000)) << "a later loop ended at once";
}

}  // namespace
}  // namespace vantaro::shell
