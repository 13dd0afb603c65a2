// The download tab of the desktop program under Qt's offscreen platform: tasks typed into the
// window's boxes or dropped as a task list, downloaded by the real ffmpeg from an HLS stream
// served on 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "gui_test_support.h"
#include "hls_server.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

using test::WaitFor;

void DropFile(QWidget* target, const std::string& path) {
    test::DropPaths(target, {QString::fromStdString(path)});
}

int Count(const QString& text, const char* phrase) {
    return static_cast<int>(text.count(QString::fromUtf8(phrase)));
}

class DownloadTabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::GuiApp();
        desktop = std::make_unique<Desktop>(run.Path().string());
        window = &desktop->Window();
        window->show();
        tab = window->download;
        model = tab->list->model();
    }
    void TearDown() override { desktop.reset(); }

    QString Cell(int row, int column) const {
        return model->data(model->index(row, column)).toString();
    }
    QStringList Column(int column) const {
        QStringList cells;
        for (int row = 0; row < model->rowCount(); ++row) cells << Cell(row, column);
        return cells;
    }
    void AddTask(const std::string& address, const char* name) {
        tab->address->setText(QString::fromStdString(address));
        tab->fileName->setText(QString::fromUtf8(name));
        QTest::mouseClick(tab->addTask, Qt::LeftButton);
        QApplication::processEvents();
    }
    void Menu(const char* command) {
        auto* menu = Control<QMenu>(tab->list, "m3u8");
        ASSERT_NE(menu, nullptr);
        if (QAction* action = test::MenuAction(menu, command)) action->trigger();
    }
    std::string DownloadFolder() const { return (run.Path() / "已下载视频").string() + "/"; }

    test::TempDir run;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
    DownloadTab* tab = nullptr;
    QAbstractItemModel* model = nullptr;
};

TEST_F(DownloadTabTest, EverySwitchToTheTabMakesTheFolderAndResetsTheSaveBox) {
    EXPECT_FALSE(std::filesystem::exists(DownloadFolder()));
    for (int round = 0; round < 2; ++round) {
        tab->saveFolder->setText(QStringLiteral("/typed/elsewhere/"));
        window->tabs->setCurrentWidget(tab);
        EXPECT_TRUE(std::filesystem::is_directory(DownloadFolder())) << round;
        EXPECT_EQ(tab->saveFolder->text().toStdString(), DownloadFolder()) << round;
        EXPECT_EQ(desktop->Context().controls.Text("编辑框_保存路径"), DownloadFolder());
        window->tabs->setCurrentIndex(0);
    }
}

TEST_F(DownloadTabTest, DroppedTaskListsFillTheListAndTheMenuEditsIt) {
    test::TempDir lists;
    const std::string first = lists / "first.txt";
    const std::string second = lists / "second.txt";
    std::ofstream(first, std::ios::binary)
        << "第一集----http://127.0.0.1/a.m3u8\r\n\r\n第二集----http://127.0.0.1/b.m3u8\r\n";
    std::ofstream(second, std::ios::binary) << "c----http://127.0.0.1/c.m3u8\nd----http://d\n";

    DropFile(tab->list->viewport(), first);
    DropFile(tab->list->viewport(), second);  // "多次导入" is checked: appended
    QApplication::processEvents();
    EXPECT_EQ(Column(0), (QStringList{"1", "3", "1", "2"}));
    EXPECT_EQ(Column(1), (QStringList{"第一集", "第二集", "c", "d"}));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("http://127.0.0.1/b.m3u8"));
    EXPECT_EQ(Column(3), QStringList(4, QStringLiteral("等待下载")));

    // The check boxes are the view's; the menu "m3u8" acts on them.
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    Menu("方向选择");
    Menu("删除选择");
    QApplication::processEvents();
    EXPECT_EQ(Column(1), (QStringList{"第一集", "c"}));
    Menu("全部选择");
    QApplication::processEvents();
    EXPECT_EQ(model->data(model->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);

    // Without "多次导入" a drop replaces the list.
    tab->appendImport->setChecked(false);
    DropFile(tab->list->viewport(), second);
    QApplication::processEvents();
    EXPECT_EQ(Column(1), (QStringList{"c", "d"}));
    Menu("清除全部");
    QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(DownloadTabTest, StartDownloadsTheTypedTasksWhileTheWindowStaysLive) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::HlsServer server;
    ASSERT_TRUE(server.Ready());
    setenv("VANTARO_FFMPEG", test::Ffmpeg().c_str(), 1);
    window->tabs->setCurrentWidget(tab);

    AddTask(server.Address("stream.m3u8"), "第一集");
    EXPECT_TRUE(tab->address->text().isEmpty());
    EXPECT_TRUE(tab->fileName->text().isEmpty());
    AddTask(server.Address("stream.m3u8"), "第二集");
    // A row that fails says so, and why, and the chain goes on.
    AddTask(server.Address("missing.m3u8"), "坏的");
    // A last row whose server never answers keeps the chain running until "全部停止".
    AddTask(server.Address("hang/stream.m3u8"), "第三集");
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3", "4"}));

    QTest::mouseClick(tab->start, Qt::LeftButton);
    // The click has returned; the rows, the log and the label keep following the chain.
    ASSERT_TRUE(WaitFor([&] {
        return Cell(2, 3) == QStringLiteral("下载失败") &&
               Count(tab->log->toPlainText(), "正在解析内容...") == 4;
    }));
    EXPECT_EQ(Column(3), (QStringList{"下载完成", "下载完成", "下载失败", "等待下载"}));
    EXPECT_TRUE(tab->log->toPlainText().contains(QStringLiteral("下载失败：坏的：")));
    EXPECT_EQ(Count(tab->log->toPlainText(), "任务已经完成了！"), 2);
    EXPECT_GE(Count(tab->log->toPlainText(), "已下载："), 2);
    EXPECT_FALSE(tab->log->toPlainText().contains(QLatin1Char('\r')));

    QTest::mouseClick(tab->stopAll, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Cell(3, 3) == QStringLiteral("已停止"); }));
    EXPECT_EQ(tab->progress->value(), 100);
    for (const char* name : {"第一集", "第二集"}) {
        const auto probe = test::Probe(DownloadFolder() + name + ".mp4");
        EXPECT_TRUE(probe.hasVideo && probe.hasAudio) << name;
        EXPECT_EQ(probe.width, 160) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(DownloadFolder() + "第三集.mp4"));
}

TEST_F(DownloadTabTest, ClosingTheWindowEndsTheDownloadTool) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::HlsServer server;
    ASSERT_TRUE(server.Ready());
    setenv("VANTARO_FFMPEG", test::Ffmpeg().c_str(), 1);
    window->tabs->setCurrentWidget(tab);
    AddTask(server.Address("hang/stream.m3u8"), "never");
    QTest::mouseClick(tab->start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Count(tab->log->toPlainText(), "正在解析内容...") == 1; }));

    // A running download makes closing ask first; the answer yes closes.
    QString asked;
    window->ask = [&asked](const QString& question) {
        asked = question;
        return true;
    };
    window->close();
    EXPECT_EQ(asked, QStringLiteral("有任务正在处理，确定退出吗？"));
    // The row ends only once its tool has gone and its output is drained.
    ASSERT_TRUE(WaitFor([&] { return Cell(0, 3) == QStringLiteral("已停止"); }));
}

}  // namespace
}  // namespace vantaro::shell
