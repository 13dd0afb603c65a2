// The recording tab of the desktop program: the widgets run on Qt's offscreen platform while the
// real ffmpeg records the test display (Xvfb, through DISPLAY) and the PulseAudio null sink.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <cstdlib>

#include "gui_test_support.h"
#include "recorder/recorder_page.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/recorder_console.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

bool SoundServerRuns() {
    return test::RunProgram({"pactl", "info"}).exitCode == 0;
}

// The shell's output as the console box shows it, each update applied on its own turn of the
// event loop, as the reader's reads arrive.
TEST(RecorderConsoleBox, ClearsOnRequestAndRewritesTheLineAfterACarriageReturn) {
    struct Case {
        const char* what;
        std::vector<recorder::ConsoleUpdate> updates;
        const char* shown;
    };
    const Case cases[] = {
        {"lines append", {{false, "$ ls\n"}, {false, "a b\n$ "}}, "$ ls\na b\n$ "},
        {"a clear comes first", {{false, "old\n"}, {true, "$ "}}, "$ "},
        {"progress rewritten in place",
         {{false, "Press q\nframe=  1\r"}, {false, "frame=  2\r"}, {false, "frame=  3\r"}},
         "Press q\nframe=  3"},
        {"the final line after progress",
         {{false, "frame= 9\r\nsummary\n"}},
         "frame= 9\nsummary\n"},
        {"CR LF cut by a read", {{false, "done\r"}, {false, "\n$ "}}, "done\n$ "},
    };
    test::GuiApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPlainTextEdit box;
        RecorderConsole console(&box);
        for (const auto& update : c.updates) {
            console.Post(update);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(box.toPlainText().toStdString(), c.shown);
    }
}

class RecorderTabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display to record";
        if (test::Ffmpeg().empty() || test::Ffprobe().empty()) GTEST_SKIP() << "no ffmpeg";
        test::GuiApp();
        desktop = std::make_unique<Desktop>(run.Path().string());
        window = &desktop->Window();
        tab = window->recording;
        window->show();
    }
    void TearDown() override { desktop.reset(); }

    QString Console() const { return tab->console->toPlainText(); }
    bool ConsoleShows(const QString& text) const { return Console().contains(text); }
    bool ConsoleMatches(const char* pattern) const {
        return QRegularExpression(QString::fromUtf8(pattern)).match(Console()).hasMatch();
    }
    // Selects the tab and waits for the shell's banner.
    void OpenTab() {
        window->tabs->setCurrentWidget(tab);
        ASSERT_TRUE(test::WaitFor([&] {
            return ConsoleShows(QString::fromUtf8(recorder::kRecorderBanner.data(),
                                                  recorder::kRecorderBanner.size()));
        }));
    }
    // Waits until the tool reports that it has recorded past the given second.
    bool RecordedPast(int second) {
        const std::string pattern = "time=00:00:0[" + std::to_string(second) + "-9]";
        return test::WaitFor([&] { return ConsoleMatches(pattern.c_str()); });
    }
    std::string RecordingFolder() const { return recorder::RecordingFolder(run.Path().string()); }

    test::TempDir run;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
    RecordingTab* tab = nullptr;
};

TEST_F(RecorderTabTest, SelectingTheTabKeepsOneShellAndResetsTheSavePath) {
    tab->saveFolder->setText(QStringLiteral("/somewhere/typed/"));
    OpenTab();
    EXPECT_EQ(tab->saveFolder->text().toStdString(), RecordingFolder());

    // "q" with no recording is a command the shell does not know: its complaint shows.
    tab->stop->click();
    ASSERT_TRUE(test::WaitFor([&] { return Console().count(QStringLiteral("not found")) == 1; }));

    // Back on the tab, the same shell answers: a new one would have cleared the box for its
    // banner.
    tab->saveFolder->setText(QStringLiteral("/somewhere/typed/"));
    window->tabs->setCurrentIndex(0);
    window->tabs->setCurrentWidget(tab);
    EXPECT_EQ(tab->saveFolder->text().toStdString(), RecordingFolder());
    tab->stop->click();
    ASSERT_TRUE(test::WaitFor([&] { return Console().count(QStringLiteral("not found")) == 2; }));
    EXPECT_EQ(Console().count(QString::fromUtf8(recorder::kRecorderBanner.data())), 1);
}

TEST_F(RecorderTabTest, StartAndStopGiveAPlayableRecording) {
    struct Case {
        const char* name;
        int format;
        bool sound;
        bool keys;  // F4/F5 instead of the buttons
        const char* file;
    };
    const bool sound = SoundServerRuns();
    const Case cases[] = {
        {"录像", 0, sound, true, "录像_.mp4"},
        {"it's $(touch pwned)", 3, false, false, "it's $(touch pwned)_.ts"},
    };
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    OpenTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tab->fileName->setText(QString::fromUtf8(c.name));
        tab->format->setCurrentIndex(c.format);
        tab->recordSound->setChecked(c.sound);
        tab->console->clear();
        if (c.keys) {
            QTest::keyClick(window, Qt::Key_F4);
        } else {
            tab->start->click();
        }
        ASSERT_TRUE(RecordedPast(2)) << Console().toStdString();
        if (c.keys) {
            QTest::keyClick(window, Qt::Key_F5);
        } else {
            tab->stop->click();
        }
        // The tool's closing summary, printed once the file is finished.
        ASSERT_TRUE(test::WaitFor([&] { return ConsoleShows(QStringLiteral("muxing overhead")); }));
        const std::string file = RecordingFolder() + c.file;
        test::ProbeResult probe;
        ASSERT_TRUE(test::WaitFor([&] { return (probe = test::Probe(file)).ok; })) << file;
        EXPECT_TRUE(probe.hasVideo);
        EXPECT_GT(probe.width, 0);
        EXPECT_EQ(probe.hasAudio, c.sound);
        EXPECT_GE(probe.duration, 1.5);
    }
    // The quoted name ran nothing, in the shell's folder or the recordings'.
    EXPECT_FALSE(std::filesystem::exists(run / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(RecordingFolder() + "pwned"));
}

TEST_F(RecorderTabTest, ClosingTheWindowMidRecordingLeavesAPlayableFile) {
    OpenTab();
    tab->recordSound->setChecked(SoundServerRuns());
    tab->start->click();
    ASSERT_TRUE(RecordedPast(1)) << Console().toStdString();
    // A recording makes closing ask first; "no" keeps it going.
    QStringList asked;
    bool answer = false;
    window->ask = [&](const QString& question) {
        asked << question;
        return answer;
    };
    window->close();
    EXPECT_EQ(asked, QStringList{QStringLiteral("有任务正在处理，确定退出吗？")});
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(RecordedPast(2)) << Console().toStdString();
    // "Yes" waits for the tool to finish the file: it is complete as soon as close returns.
    answer = true;
    window->close();
    EXPECT_EQ(asked.size(), 2);
    auto probe = test::Probe(RecordingFolder() + "录像_.mp4");
    ASSERT_TRUE(probe.ok);
    EXPECT_TRUE(probe.hasVideo);
    EXPECT_GT(probe.duration, 0.5);
}

}  // namespace
}  // namespace vantaro::shell
