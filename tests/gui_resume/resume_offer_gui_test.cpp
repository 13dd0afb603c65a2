// The window keeps the command line's journal of its batches while 记住设置 is checked, and at
// its next start offers to finish one that did not: under Qt's offscreen platform, with the real
// ffmpeg converting short clips.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/batch_journal.h"
#include "core/control_values.h"
#include "core/drop_import.h"
#include "core/processing_context.h"
#include "gui_test_support.h"
#include "operations/effect_recipes.h"
#include "platform/process.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/interface_language.h"
#include "shell/journal_offer.h"
#include "shell/main_window.h"
#include "shell/window_batch_arguments.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

namespace fs = std::filesystem;

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

using test::FilesUnder;
using test::ReadAll;

// When and where a file was last written: a row done before must not be written again.
std::pair<long long, long long> Written(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {-1, -1};
    return {static_cast<long long>(status.st_ino),
            static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
}

class ResumeOfferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
            ASSERT_TRUE(test::MakeClip(videos / name, 1, 64, 48, false));
        }
        // What a batch that never stopped writes, for the outputs of a resumed one to match.
        auto reference = test::RunProgram(
            {test::Cli(), "convert", "--out", dir / "reference", videos.Path().string()});
        ASSERT_EQ(reference.exitCode, 0) << reference.output;
        expected = FilesUnder(dir.Path() / "reference");
        ASSERT_EQ(expected.size(), 3u);
    }
    void TearDown() override {
        test::CloseNotices();
        desktop.reset();
    }

    // A start of the program as the program starts it: the window shown with its first page,
    // completed after its first map (where the offer is made), and the events after it handled.
    void Start() {
        test::CloseNotices();
        desktop.reset();
        desktop = std::make_unique<Desktop>(run.Path().string());
        desktop->Show();
        MainWindow* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<MainWindow*>(widget)) shown = found;
        }
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(
            test::WaitFor([&] { return Control<QCheckBox>(shown, "选择框_记住设置") != nullptr; }));
        window = &desktop->Window();
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Runs the window's conversion of the clips in a process of its own, with 记住设置 checked,
    // and kills it where the journal's test pause stops it.
    bool KillTheWindowBatchAt(const std::string& moment) {
        test::ScopedEnvironment pause("VANTARO_TEST_PAUSE", moment);
        std::string error;
        auto batch = platform::ChildProcess::Spawn(
            {VANTARO_WINDOW_BATCH, run.Path().string(), out.Path().string(), videos / "a.mp4"}, {},
            &error);
        if (!batch) {
            ADD_FAILURE() << error;
            return false;
        }
        // Each piece of its output comes within a minute, or the batch is taken for lost.
        std::string said;
        char buffer[4096];
        while (said.find("vantaro-pause: ") == std::string::npos) {
            const long got = batch->Read(buffer, sizeof buffer, 60000);
            if (got <= 0) {
                ADD_FAILURE() << "no pause: " << said;
                batch->TerminateGroup();
                return false;
            }
            said.append(buffer, static_cast<std::size_t>(got));
        }
        batch->TerminateGroup();
        batch->Wait();
        return true;
    }

    // The offer's question on the screen, or null.
    static QMessageBox* Question() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->objectName() == kResumeQuestionName) return box;
        }
        return nullptr;
    }

    // The question asked at this start, answered with `answer`.
    void Answer(QMessageBox::StandardButton answer, int rowsLeft) {
        ASSERT_TRUE(test::WaitFor([] { return Question() != nullptr; }));
        QMessageBox* box = Question();
        EXPECT_EQ(box->text(),
                  Shown(QStringLiteral("上次的处理还有 %1 行未完成，继续吗？")).arg(rowsLeft));
        box->button(answer)->click();
        QApplication::processEvents();
    }

    template <typename T>
    T* Find(const char* name) {
        return test::Found(Control<T>(window, name), name);
    }
    core::ProcessingContext& Context() { return desktop->Context(); }

    void WaitForTheBatch() {
        ASSERT_TRUE(test::WaitFor([&] { return !Context().batch.Running(); }));
        Context().batch.WaitUntilIdle();
        QApplication::processEvents();
    }

    // Converts the clips into `out` from the window, with 记住设置 as `remember`.
    void ConvertFromTheWindow(bool remember) {
        Find<QCheckBox>("选择框_记住设置")->setChecked(remember);
        core::DropImport(Context().list, videos / "a.mp4");
        ASSERT_EQ(Context().list.RowCount(), 3);
        Find<QLineEdit>("编辑框_下载路径")->setText(QString::fromStdString(out.Path().string()));
        Find<QComboBox>("组合框_选择输出格式")->setCurrentIndex(0);
        QTest::mouseClick(Find<QPushButton>("按钮_下载"), Qt::LeftButton);
        WaitForTheBatch();
    }

    std::vector<std::string> Statuses() {
        std::vector<std::string> statuses;
        for (int row = 0; row < Context().list.RowCount(); ++row) {
            statuses.push_back(Context().list.Cell(row, core::kStatus));
        }
        return statuses;
    }

    std::vector<std::string> Journals() const { return core::ListJournals(journals); }

    // c.mp4 made unreadable for the tool, at its own size, so that its row fails; Mend gives it
    // back as it was.
    void Spoil() {
        clip = ReadAll(videos / "c.mp4");
        WriteAll(videos / "c.mp4", std::string(clip.size(), '\0'));
    }
    void Mend() { WriteAll(videos / "c.mp4", clip); }

    QApplication& app = test::GuiApp();  // first: it sets its own config folder once
    test::TempDir dir;
    test::TempDir run;
    test::TempDir videos;
    test::TempDir out;
    test::ScopedEnvironment config{"XDG_CONFIG_HOME", dir / "config"};
    test::ScopedEnvironment state{"XDG_STATE_HOME", dir / "state"};
    test::ScopedEnvironment tool{"VANTARO_FFMPEG", test::Ffmpeg()};
    const std::string journals = dir / "state/Vantaro/batches";
    std::map<std::string, std::string> expected;
    std::string clip;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
};

// A window batch killed after its second row's tool ended and before that row's journal line:
// the next start offers the two rows left; yes finishes them with the batch's own operation and
// settings, as a batch that never stopped would have, and leaves the row done before as it was.
TEST_F(ResumeOfferTest, YesFinishesAKilledBatchAsABatchThatNeverStopped) {
    ASSERT_TRUE(KillTheWindowBatchAt("row-ended:2"));
    ASSERT_EQ(Journals().size(), 1u);
    const std::string journal = Journals().front();
    const auto killed = core::ReadJournal(journal);
    ASSERT_TRUE(killed && killed->planned);
    ASSERT_EQ(killed->RowsDone(), 1);
    const auto firstCells = killed->ends.at(0).cells;
    const fs::path folder = out.Path() / "已转码";
    const auto firstRow = Written(folder / "a.mp4");

    Start();
    // Chosen since, and not the batch's: the batch's own come back with it.
    Find<QComboBox>("组合框_选择输出格式")->setCurrentIndex(2);
    Find<QLineEdit>("编辑框_下载路径")->setText(QString::fromStdString(dir / "elsewhere"));
    window->processing->operations->setCurrentWidget(window->processing->clip);
    Answer(QMessageBox::Yes, 2);
    WaitForTheBatch();

    EXPECT_EQ(Statuses(), (std::vector<std::string>{"完成", "完成", "完成"}));
    EXPECT_EQ(window->processing->operations->currentWidget(), window->processing->conversion);
    EXPECT_EQ(Find<QComboBox>("组合框_选择输出格式")->currentIndex(), 0);
    EXPECT_EQ(Find<QLineEdit>("编辑框_下载路径")->text().toStdString(), out.Path().string());
    EXPECT_EQ(FilesUnder(out.Path()), expected);
    EXPECT_EQ(Written(folder / "a.mp4"), firstRow);
    const auto shown = Context().list.Row(0).cells;
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end()), firstCells);
    // Finished: its journal goes, and the next start asks nothing.
    EXPECT_TRUE(Journals().empty());
    Start();
    EXPECT_EQ(Question(), nullptr);
}

// A file another program put at a planned name after the kill is someone else's: yes finishes
// the batch and keeps it, the row's output taking the next free name.
TEST_F(ResumeOfferTest, YesKeepsAFileThatAppearedAtAPlannedName) {
    ASSERT_TRUE(KillTheWindowBatchAt("row-ended:1"));
    const fs::path folder = out.Path() / "已转码";
    WriteAll(folder / "b.mp4", "mine");

    Start();
    Answer(QMessageBox::Yes, 3);
    WaitForTheBatch();

    EXPECT_EQ(Statuses(), (std::vector<std::string>{"完成", "完成", "完成"}));
    EXPECT_TRUE(ReadAll(folder / "b.mp4") == "mine") << "another program's b.mp4 was written over";
    EXPECT_TRUE(ReadAll(folder / "b (2).mp4") == expected.at("已转码/b.mp4"));
    EXPECT_TRUE(ReadAll(folder / "a.mp4") == expected.at("已转码/a.mp4"));
}

// No leaves the journal for the command line and is not asked again; the command line finishes
// the window's batch from it.
TEST_F(ResumeOfferTest, NoLeavesTheBatchToTheCommandLineAndIsNotAskedAgain) {
    Spoil();
    Start();
    ConvertFromTheWindow(true);
    ASSERT_EQ(Journals().size(), 1u);
    const std::string journal = Journals().front();
    Mend();

    Start();
    Answer(QMessageBox::No, 1);
    EXPECT_FALSE(Context().batch.Running());
    EXPECT_EQ(Journals(), std::vector<std::string>{journal});
    Start();
    EXPECT_EQ(Question(), nullptr);

    desktop.reset();
    auto resumed = test::RunProgram({test::Cli(), "resume", journal});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
    EXPECT_EQ(FilesUnder(out.Path()), expected);
    EXPECT_TRUE(Journals().empty());
}

// While 记住设置 is not checked (as at first) a batch leaves no journal, and a journal from a
// time it was checked is not offered.
TEST_F(ResumeOfferTest, NothingIsJournalledOrOfferedWhileSettingsAreNotRemembered) {
    Spoil();
    Start();
    ConvertFromTheWindow(false);
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"完成", "完成", "数据无效"}));
    EXPECT_TRUE(Journals().empty());

    // The same batch with the box checked is journalled; then the box is unchecked.
    ConvertFromTheWindow(true);
    EXPECT_EQ(Journals().size(), 1u);
    Find<QCheckBox>("选择框_记住设置")->setChecked(false);

    Start();
    EXPECT_FALSE(Find<QCheckBox>("选择框_记住设置")->isChecked());
    EXPECT_EQ(Question(), nullptr);
    EXPECT_EQ(Context().list.RowCount(), 0);
}

// Each operation's settings as the command line spells them, and back: what the window writes
// into a journal is what `vantaro-cli resume` runs and what the window's own offer restores.
TEST(WindowBatchArguments, EachOperationsSettingsComeBackFromItsArguments) {
    using Values = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* command;
        Values controls;
        std::vector<std::string> spelt;  // arguments as the command line takes them
    };
    const std::string firstRecipe = operations::EffectRecipes()[0].checkBox;
    const std::string fifthRecipe = operations::EffectRecipes()[4].checkBox;
    const Case cases[] = {
        {"convert", {{"组合框_选择输出格式", "3"}}, {"--format=ts"}},
        {"effects",
         {{firstRecipe, "1"},
          {fifthRecipe, "1"},
          {"颜色选择器1", "3368601"},
          {"编辑框_网格x", "7"}},
         {"--recipe=1,5", "--colour=#996633", "--grid-x=7"}},
        {"watermark",
         {{"编辑框_LOGO路径", "/x/logo.png"},
          {"组合框_图片", "3"},
          {"编辑框_X轴百分比", "60"},
          {"选择框_长视频分段并行", "1"}},
         {"--logo=/x/logo.png", "--preset=3", "--x-percent=60", "--split=auto"}},
        {"delogo",
         {{"编辑框_X轴", "10"},
          {"编辑框_Y轴", "20"},
          {"编辑框_X轴宽度", "30"},
          {"编辑框_Y轴宽度", "40"},
          {"编辑框_边缘厚度", "5"},
          {"选择框1", "1"}},
         {"--rect=10:20:30:40", "--band=5", "--show"}},
        {"subtitle",
         {{"编辑框_字幕路径", "/x/a.ass"},
          {"组合框1", "1"},
          {"选择框_码率", "1"},
          {"编辑框_码率", "900k"},
          {"选择框_分辨率", "0"}},
         {"--ass=/x/a.ass", "--encoder=x264", "--bitrate=900k"}},
        {"clip",
         {{"编辑框_剪辑开始", "00:00:01"}, {"编辑框_剪辑结束", "00:00:02"}},
         {"--from=00:00:01", "--to=00:00:02"}},
        {"pip",
         {{"编辑框_画中画路径", "/x/inset.mp4"}, {"编辑框_X轴右边边距3", "-5"}},
         {"--video=/x/inset.mp4", "--x-margin=-5"}},
    };
    const Values everywhere = {
        {"编辑框_下载路径", "/x/out"}, {"调节框_同时处理", "2"}, {"编辑框_无响应超时", "30"}};
    for (const Case& c : cases) {
        const WindowOperation* operation = OperationOfCommand(c.command);
        ASSERT_NE(operation, nullptr) << c.command;
        core::ControlValues controls;
        Values values = c.controls;
        values.insert(values.end(), everywhere.begin(), everywhere.end());
        for (const auto& [control, value] : values) controls.Set(control, value);
        const auto arguments = BatchArguments(*operation, controls, {"/x/a.mp4", "--b.mp4"});

        std::vector<std::string> spelt = c.spelt;
        spelt.insert(spelt.end(), {"--out=/x/out", "--jobs=2", "--stall-timeout=30"});
        for (const auto& argument : spelt) {
            EXPECT_NE(std::find(arguments.begin(), arguments.end(), argument), arguments.end())
                << c.command << " " << argument;
        }
        const std::vector<std::string> inputs(arguments.end() - 3, arguments.end());
        EXPECT_EQ(inputs, (std::vector<std::string>{"--", "/x/a.mp4", "--b.mp4"})) << c.command;

        // The subcommand takes every option: it gets as far as looking for the files, which are
        // not there (an option's file or the inputs), and says so by name.
        std::vector<std::string> run = {test::Cli(), c.command};
        run.insert(run.end(), arguments.begin(), arguments.end());
        const auto refused = test::RunProgram(run);
        EXPECT_EQ(refused.exitCode, 2) << c.command;
        EXPECT_NE(refused.output.find("/x/"), std::string::npos)
            << c.command << ": " << refused.output;

        std::map<std::string, std::string> restored;
        for (const auto& [control, value] : ControlsOfArguments(*operation, arguments)) {
            restored[control] = value;
        }
        for (const auto& [control, value] : values) {
            EXPECT_EQ(restored[control], value) << c.command << " " << control;
        }
    }
}

}  // namespace
}  // namespace vantaro::shell
