// The window in Chinese (the program's own texts) and in English (the catalogue): captions,
// a notice and a status in the list, while the list's data keeps the program's texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "core/processing_context.h"
#include "gui_test_support.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/interface_language.h"
#include "shell/main_window.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

// Sets an environment variable for the life of the object ("" unsets it).
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (*value == '\0') {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Shown {
    QString tab;
    QString startButton;
    QString notice;
    QString statusCell;
    std::string statusData;
};

// Starts a window, reads a few of its texts, presses a start with an empty list for a notice,
// and shows a finished row.
Shown ShowWindow() {
    test::TempDir run;
    test::TempDir videos;
    std::ofstream(videos / "a.mp4") << "x";
    Desktop desktop(run.Path().string());
    MainWindow& window = desktop.Window();
    window.show();
    QApplication::processEvents();

    Shown shown;
    shown.tab = window.tabs->tabText(0);
    auto* start = Control<QPushButton>(&window, "按钮_下载");
    EXPECT_NE(start, nullptr);
    if (start == nullptr) return shown;
    shown.startButton = start->text();

    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(test::WaitFor([] { return test::OpenNotice() != nullptr; }));
    if (QMessageBox* notice = test::OpenNotice()) {
        QApplication::processEvents();
        shown.notice = notice->text();
    }
    test::CloseNotices();

    test::DropPaths(window.processing->list->viewport(),
                    {QString::fromStdString(videos / "a.mp4")});
    core::ProcessingList& list = desktop.Context().list;
    list.SetCell(0, 7, "完成");
    shown.statusData = list.Cell(0, 7);
    EXPECT_TRUE(test::WaitFor(
        [&] { return !test::Cell(window.processing->list->model(), 0, 7).isEmpty(); }));
    shown.statusCell = test::Cell(window.processing->list->model(), 0, 7);
    return shown;
}

TEST(InterfaceLanguage, ChineseShowsTheProgramsTextsAndEnglishItsCatalogue) {
    test::GuiApp();
    const Shown chinese = ShowWindow();
    EXPECT_EQ(chinese.tab, QStringLiteral("短视频处理"));
    EXPECT_EQ(chinese.startButton, QStringLiteral("执行转码命令"));
    EXPECT_EQ(chinese.notice, QStringLiteral("请先把视频文件或文件夹拖放到列表中！"));
    EXPECT_EQ(chinese.statusCell, QStringLiteral("完成"));

    InstallInterfaceLanguage(*QCoreApplication::instance(), InterfaceLanguage::English);
    const Shown english = ShowWindow();
    EXPECT_EQ(english.tab, QStringLiteral("Video processing"));
    EXPECT_EQ(english.startButton, QStringLiteral("Convert"));
    EXPECT_EQ(english.notice, QStringLiteral("Drop video files or a folder on the list first!"));
    EXPECT_EQ(english.statusCell, QStringLiteral("Done"));
    // Only what is shown is translated: the list's data keeps the program's status.
    EXPECT_EQ(english.statusData, "完成");
}

TEST(InterfaceLanguage, ChineseLocaleOrLanguageVariablePicksChinese) {
    struct Case {
        const char* language;
        const char* lang;
        InterfaceLanguage expected;
    };
    const Case cases[] = {
        {"zh_CN", "en_US.UTF-8", InterfaceLanguage::Chinese},
        {"", "zh_TW.UTF-8", InterfaceLanguage::Chinese},
        {"en_GB", "zh_CN.UTF-8", InterfaceLanguage::English},
        {"", "C", InterfaceLanguage::English},
        {"", "", InterfaceLanguage::English},
    };
    for (const Case& c : cases) {
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv all("LC_ALL", "");
        ScopedEnv messages("LC_MESSAGES", "");
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(PreferredInterfaceLanguage(), c.expected) << c.language << " " << c.lang;
    }
}

}  // namespace
}  // namespace vantaro::shell
