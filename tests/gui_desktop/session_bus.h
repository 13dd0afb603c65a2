#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <fstream>
#include <memory>

#include "test_support.h"

namespace vantaro::test {

// A session bus of the test program's own (Debian's dbus-daemon) for its whole life, started
// before anything in the program connects to a session bus (Qt keeps the first connection for
// the life of the process) and stopped at the end by its own handle. It has no service folders,
// so that only the test's stand-in answers and no service of the machine starts in its place.
// Register it with ::testing::AddGlobalTestEnvironment.
class SessionBus : public ::testing::Environment {
  public:
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        config_ = std::make_unique<TempDir>();
        const std::string file = *config_ / "session.conf";
        std::ofstream(file) << "<busconfig><type>session</type><listen>unix:dir="
                            << config_->Path().string()
                            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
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
    std::unique_ptr<TempDir> config_;
    std::unique_ptr<QProcess> bus_;
    static inline QByteArray address_;
};

}  // namespace vantaro::test
