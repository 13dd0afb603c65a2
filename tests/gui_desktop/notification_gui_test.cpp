// Completion notices on a desktop without a notification area: they go to the desktop's
// notification service when one is on the session bus, and to the window's notice line when
// none is. The test program runs a session bus of its own (Debian's dbus-daemon) for its whole
// life, and the service is a small stand-in that prints every call it gets.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "core/processing_batch.h"
#include "core/processing_context.h"
#include "gui_test_support.h"
#include "session_bus.h"
#include "shell/batch_progress_view.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/tray_icon.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

class NotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::GuiApp();
        if (!test::SessionBus::Running()) GTEST_SKIP() << "dbus-daemon did not start a session bus";
        if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray";
        desktop = std::make_unique<Desktop>(run.Path().string());
        window = &desktop->Window();
        window->show();
    }
    void TearDown() override {
        desktop.reset();
        if (service) {
            service->terminate();
            service->waitForFinished(10000);
        }
    }
    void StartService() {
        service = std::make_unique<QProcess>();
        service->start(QStringLiteral(VANTARO_FAKE_NOTIFICATIONS), {});
        ASSERT_TRUE(service->waitForReadyRead(30000));
        ASSERT_EQ(service->readLine(), "ready\n");
    }
    void ShowBalloon() {
        desktop->Tray().ShowBalloon("提示:", "a.mp4 处理完成", platform::BalloonIcon::Information,
                                    10000);
    }

    test::TempDir run;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
    std::unique_ptr<QProcess> service;
};

TEST_F(NotificationTest, TheServiceShowsTheBalloonWhenThereIsNoTray) {
    StartService();
    ShowBalloon();
    QByteArray calls;
    ASSERT_TRUE(test::WaitFor([&] {
        calls += service->readAll();
        return calls.contains('\n');
    }));
    EXPECT_EQ(QString::fromUtf8(calls),
              QStringLiteral("Notify\tVantaro\t提示:\ta.mp4 处理完成\t10000\t0\n"));
    EXPECT_FALSE(window->noticeLine->isVisible());
}

// A long batch keeps one notice on the screen: each row's takes the place of the one before,
// and the batch's end sends one summary of how its rows ended, in its place too.
TEST_F(NotificationTest, EachNoticeReplacesTheLastAndTheBatchEndsWithASummary) {
    StartService();
    QByteArray calls;
    auto waitForLines = [&](int lines) {
        return test::WaitFor([&] {
            calls += service->readAll();
            return calls.count('\n') >= lines;
        });
    };
    ShowBalloon();
    ASSERT_TRUE(waitForLines(1));
    ASSERT_TRUE(test::WaitFor([&] { return desktop->Tray().NotificationShowing() != 0; }));
    ShowBalloon();
    ASSERT_TRUE(waitForLines(2));
    ASSERT_TRUE(test::WaitFor([&] { return desktop->Tray().NotificationShowing() == 2; }));

    core::ProcessingContext& context = desktop->Context();
    test::TempDir videos;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) std::ofstream(videos / name) << "x";
    test::DropPaths(window->processing->list->viewport(),
                    {QString::fromStdString(videos.Path().string())});
    ASSERT_EQ(context.list.RowCount(), 3);
    // Rows 1 and 3 succeed and row 2 fails; the first row waits until the window has seen the
    // batch at work, as a real row would take longer than a glance at it.
    std::atomic<bool> seen{false};
    ASSERT_TRUE(core::StartProcessingBatch(
        context,
        [&](int row) {
            for (int wait = 0; wait < 3000 && !seen; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            context.list.SetCell(
                row - 1, core::kStatus,
                std::string(row == 2 ? core::status::kFailed : core::status::kDone));
        },
        1, {}));
    ASSERT_TRUE(test::WaitFor([&] {
        window->batchProgress->Refresh();
        if (window->windowTitle() != QStringLiteral("Vantaro")) seen = true;
        return seen && !context.batch.Running() &&
               window->windowTitle() == QStringLiteral("Vantaro");
    })) << seen
        << context.batch.Running() << window->windowTitle().toStdString();
    ASSERT_TRUE(waitForLines(3));
    const QList<QByteArray> lines = calls.trimmed().split('\n');
    EXPECT_TRUE(lines[0].endsWith("\t0")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("\t1")) << lines[1].toStdString();
    EXPECT_EQ(
        QString::fromUtf8(lines[2]),
        QStringLiteral("Notify\tVantaro\t提示:\t2 完成, 1 失败, 0 已停止, 0 未开始\t10000\t2"));

    // A recording after the batch runs on the same runner but is no batch of the list: the
    // title stays the window's own and no second summary comes.
    const QString lastFigures = window->findChild<QLabel*>(QStringLiteral("批处理进度"))->text();
    std::atomic<bool> recordingMayEnd{false};
    ASSERT_TRUE(context.batch.Start(
        [&](int) {
            for (int wait = 0; wait < 3000 && !recordingMayEnd; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        1, 1));
    for (int i = 0; i < 5; ++i) {
        window->batchProgress->Refresh();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantaro"));
    }
    recordingMayEnd = true;
    ASSERT_TRUE(test::WaitFor([&] { return !context.batch.Running(); }));
    window->batchProgress->Refresh();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantaro"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("批处理进度"))->text(), lastFigures);
    calls += service->readAll();
    EXPECT_EQ(calls.count('\n'), 3) << calls.toStdString();
}

TEST_F(NotificationTest, WithoutTheServiceTheWindowShowsTheNotice) {
    ShowBalloon();
    ASSERT_TRUE(test::WaitFor([&] { return window->noticeLine->isVisible(); }));
    EXPECT_EQ(window->noticeLine->text(), QStringLiteral("提示: a.mp4 处理完成"));
}

[[maybe_unused]] const auto* const kSessionBus =
    ::testing::AddGlobalTestEnvironment(new test::SessionBus);

}  // namespace
}  // namespace vantaro::shell
