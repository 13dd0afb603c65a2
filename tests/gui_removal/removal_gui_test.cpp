// The "去除水印" and "添加字幕" pages of the desktop program under Qt's offscreen platform: the
// removal batch and the snapshot board that fills its rectangle, and the subtitle batch with its
// power-off count-down. Real ffmpeg on generated clips; the power-off is a fake.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <fstream>

#include "board/snapshot_window.h"
#include "board_test_support.h"
#include "core/processing_context.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/power_off_prompt.h"
#include "test_support.h"

// Under the leak checker: fontconfig keeps its caches for the life of the process by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace vantaro::shell {
namespace {

class FakePowerOff final : public platform::PowerOff {
  public:
    bool PowerOffMachine(std::string*) override {
        ++calls;
        return true;
    }
    int calls = 0;
};

// Waits while the event loop runs; the bound only ends a hung test.
bool WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 60000);
}

void DropPath(QWidget* target, const std::string& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

QMessageBox* OpenNotice() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) return box;
    }
    return nullptr;
}

// The window over a run directory of its own, with one generated 320x240 clip dropped on the
// list and the output root in a folder of its own.
class PagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
        test::EnsureApplication();
        setenv("VANTARO_FFMPEG", test::Ffmpeg().c_str(), 1);
        desktop = std::make_unique<Desktop>(run.Path().string(), &powerOff);
        window = &desktop->Window();
        window->show();
        ASSERT_TRUE(test::MakeClip(videos / "clip.mp4", 2, 320, 240, true));
        DropPath(window->processing->list->viewport(), videos.Path().string());
        // The folder is listed off the GUI thread; its rows come in with the answer.
        ASSERT_TRUE(WaitFor([&] { return window->processing->dropImport->Idle(); }));
        Find<QLineEdit>("编辑框_下载路径")->setText(QString::fromStdString(out.Path().string()));
        ASSERT_EQ(Context().list.RowCount(), 1);
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget)) widget->close();
        }
        desktop.reset();
        unsetenv("VANTARO_FFMPEG");
    }
    core::ProcessingContext& Context() { return desktop->Context(); }
    template <typename T>
    T* Find(const char* name) {
        T* control = Control<T>(window, name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Clicks the button and waits for the batch it started (its button locked meanwhile).
    std::string RunBatch(const char* button) {
        auto* start = Find<QPushButton>(button);
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_FALSE(start->isEnabled());
        EXPECT_TRUE(WaitFor([&] { return start->isEnabled(); }));
        return Context().list.Cell(0, core::kStatus);
    }

    test::TempDir run, videos, out;
    FakePowerOff powerOff;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
};

TEST_F(PagesTest, TheBoardFillsTheRectangleThatTheNextRemovalUses) {
    // A typed rectangle outside the frame: the tool refuses it and the row says so.
    Find<QLineEdit>("编辑框_X轴")->setText("400");
    EXPECT_EQ(RunBatch("按钮_去水印"), "失败");

    QTest::mouseClick(Find<QPushButton>("按钮_去水印1"), Qt::LeftButton);
    QPointer<board::SnapshotWindow> snapshot = window->findChild<board::SnapshotWindow*>();
    ASSERT_TRUE(snapshot);
    ASSERT_TRUE(snapshot->isVisible());
    snapshot->findChild<QLineEdit*>("编辑框_截图")->setText("00:00:01");
    QSignalSpy loaded(snapshot.data(), &board::SnapshotWindow::SnapshotLoaded);
    QTest::mouseClick(snapshot->findChild<QPushButton*>("按钮_视频截图"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return loaded.count() == 1; }));
    QWidget* board = snapshot->BoardWindow();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->size(), QSize(320, 240));

    QTest::mouseClick(snapshot->findChild<QPushButton*>("按钮_选中水印"), Qt::LeftButton);
    test::Press(board, {100, 50});
    test::MoveTo(board, {200, 80});
    test::MoveTo(board, {300, 120});
    test::Release(board, {300, 120});
    snapshot->RunBoardCommand(121);  // the board menu's "确定"
    ASSERT_TRUE(WaitFor([&] { return snapshot.isNull(); }));

    const char* boxes[] = {"编辑框_X轴", "编辑框_Y轴", "编辑框_X轴宽度", "编辑框_Y轴宽度"};
    const char* expected[] = {"100", "50", "200", "70"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Find<QLineEdit>(boxes[i])->text(), expected[i]) << boxes[i];
        EXPECT_EQ(Context().controls.Text(boxes[i]), expected[i]) << boxes[i];
    }

    Find<QCheckBox>("选择框1")->setChecked(true);
    EXPECT_EQ(RunBatch("按钮_去水印"), "完成");
    const auto probe = test::Probe((out.Path() / "已去除水印" / "clip_.mp4").string());
    EXPECT_TRUE(probe.ok && probe.hasVideo);
    EXPECT_EQ(probe.width, 320);
    EXPECT_EQ(OpenNotice(), nullptr);

    // A second "自动填写参数" opens one window again, not a window beside a stale one.
    QTest::mouseClick(Find<QPushButton>("按钮_去水印1"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("按钮_去水印1"), Qt::LeftButton);
    EXPECT_EQ(window->findChildren<board::SnapshotWindow*>().size(), 1);
}

TEST_F(PagesTest, SubtitlesThenACancellableCountdownBeforeThePowerOff) {
    auto* prompt = window->findChild<PowerOffPrompt*>();
    ASSERT_NE(prompt, nullptr);
    Find<QCheckBox>("选择框2")->setChecked(true);

    // No subtitle: refused before anything runs, and no count-down.
    QTest::mouseClick(Find<QPushButton>("按钮_水印"), Qt::LeftButton);
    ASSERT_NE(OpenNotice(), nullptr);
    EXPECT_EQ(OpenNotice()->text(), QStringLiteral("请先拖拽字幕！"));
    OpenNotice()->close();
    EXPECT_FALSE(prompt->isVisible());

    const std::string subtitle = videos / "sub.ass";
    std::ofstream(subtitle) << "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n"
                               "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour\n"
                               "Style: Default,Sans,20,&H00FFFFFF\n\n[Events]\n"
                               "Format: Layer, Start, End, Style, Text\n"
                               "Dialogue: 0,0:00:00.00,0:00:02.00,Default,字幕\n";
    Find<QLineEdit>("编辑框_字幕路径")->setText(QString::fromStdString(subtitle));

    struct Case {
        const char* name;
        bool cancel;
        int powerOffs;
    };
    for (const Case& c : {Case{"cancelled", true, 0}, Case{"run out", false, 1}}) {
        EXPECT_EQ(RunBatch("按钮_水印"), "完成") << c.name;
        ASSERT_TRUE(WaitFor([&] { return prompt->isVisible(); })) << c.name;
        EXPECT_EQ(prompt->Countdown().SecondsLeft(), 60);
        EXPECT_TRUE(prompt->findChild<QLabel*>("标签_关机倒计时")->text().contains("60"));
        // The window's clock ticks once a second; the test ticks for it.
        while (prompt->Countdown().SecondsLeft() > 1) prompt->Tick();
        EXPECT_EQ(powerOff.calls, 0) << c.name;
        if (c.cancel)
            QTest::mouseClick(prompt->findChild<QPushButton*>("按钮_取消关机"), Qt::LeftButton);
        prompt->Tick();
        EXPECT_FALSE(prompt->isVisible()) << c.name;
        EXPECT_EQ(powerOff.calls, c.powerOffs) << c.name;
    }
    const auto probe = test::Probe((out.Path() / "已加文字水印" / "clip_.mp4").string());
    EXPECT_TRUE(probe.ok && probe.hasVideo);
}

}  // namespace
}  // namespace vantaro::shell
