// Completion notices on a desktop without a notification area: they go to the desktop's
// notification service when one is on the session bus, and to the window's notice line when
// none is. The test program runs a session bus of its own (Debian's dbus-daemon) for its whole
// life, and the service is a small stand-in that prints every call it gets.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <fstream>
#include <memory>

#include "gui_test_support.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/tray_icon.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

// The bus, started before anything in the program connects to a session bus (Qt keeps the
// first connection for the life of the process) and stopped at the end.
class SessionBus : public ::testing::Environment {
  public:
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        // A bus of its own kind: no service directories, so that no notification daemon of the
        // machine is started in the stand-in's place.
        config_ = std::make_unique<test::TempDir>();
        const std::string file = *config_ / "session.conf";
        std::ofstream(file) << "<busconfig><type>session</type>"
                               "<listen>unix:dir="
                            << config_->Path().string()
                            << "</listen>"
                               "<auth>EXTERNAL</auth><policy context=\"default\">"
                               "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                               "</busconfig>\n";
        bus_ = std::make_unique<QProcess>();
        bus_->start(daemon, {QStringLiteral("--config-file=") + QString::fromStdString(file),
                             QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus_->waitForReadyRead(30000)) return;
        address_ = bus_->readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
    }
    void TearDown() override {
        if (!bus_) return;
        bus_->terminate();
        bus_->waitForFinished(10000);
    }
    static bool Running() { return !address_.isEmpty(); }

  private:
    std::unique_ptr<test::TempDir> config_;
    std::unique_ptr<QProcess> bus_;
    static inline QByteArray address_;
};

class NotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::GuiApp();
        if (!SessionBus::Running()) GTEST_SKIP() << "dbus-daemon did not start a session bus";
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
              QStringLiteral("Notify\tVantaro\t提示:\ta.mp4 处理完成\t10000\n"));
    EXPECT_FALSE(window->noticeLine->isVisible());
}

TEST_F(NotificationTest, WithoutTheServiceTheWindowShowsTheNotice) {
    ShowBalloon();
    ASSERT_TRUE(test::WaitFor([&] { return window->noticeLine->isVisible(); }));
    EXPECT_EQ(window->noticeLine->text(), QStringLiteral("提示: a.mp4 处理完成"));
}

[[maybe_unused]] const auto* const kSessionBus =
    ::testing::AddGlobalTestEnvironment(new SessionBus);

}  // namespace
}  // namespace vantaro::shell
