// The window as a desktop program on Qt's offscreen platform: work added through the file
// dialogs' seam and the command line, one window per user, where results go, settings kept on
// request, and closing while something is at work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "core/processing_context.h"
#include "gui_test_support.h"
#include "platform/local_socket.h"
#include "shell/add_work.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/instance_channel.h"
#include "shell/main_window.h"
#include "shell/remembered_settings.h"
#include "shell/result_folder.h"
#include "shell/tray_icon.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

using test::Cell;
using test::WaitFor;

void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::GuiApp();
        Start(run.Path().string());
    }
    void TearDown() override {
        test::CloseNotices();
        desktop.reset();
    }
    void Start(const std::string& runDirectory) {
        desktop.reset();
        desktop = std::make_unique<Desktop>(runDirectory);
        window = &desktop->Window();
        window->show();
        model = window->processing->list->model();
    }
    template <typename T>
    T* Find(const char* name) {
        T* control = Control<T>(window, name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // The list's rows as the view shows them, once what it was asked to list is there.
    QStringList Names() const {
        EXPECT_TRUE(test::WaitForListing(window));
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row) names << Cell(model, row, 2);
        return names;
    }
    std::string Value(const char* control) { return desktop->Context().controls.Text(control); }

    test::TempDir run;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
    QAbstractItemModel* model = nullptr;
};

TEST_F(DesktopTest, FilesAndFoldersPickedInTheDialogsAreAddedAsADrop) {
    test::TempDir videos;
    test::TempDir other;
    for (const char* name : {"b.mkv", "a.mp4", "notes.txt"}) Touch(videos / name);
    for (const char* name : {"c.ts", "d.flv"}) Touch(other / name);
    AddWork& add = *window->addWork;
    QStringList picked;
    QString folder;
    QString startedIn;
    add.choose.files = [&](QWidget*, const QString& start) {
        startedIn = start;
        return picked;
    };
    add.choose.folder = [&](QWidget*, const QString& start) {
        startedIn = start;
        return folder;
    };

    // A picked file lists its folder's videos, as a drop of it does, with the same cells.
    picked = {Q(videos / "a.mp4")};
    add.addFiles->trigger();
    ASSERT_EQ(Names(), (QStringList{"a.mp4", "b.mkv"}));
    EXPECT_EQ(Cell(model, 1, 0), "2");
    EXPECT_EQ(Cell(model, 1, 1), Q(videos / "b.mkv"));
    EXPECT_EQ(Cell(model, 1, 6), "0 MB");
    // The next dialog opens where the last one left off; a cancelled one changes nothing.
    picked.clear();
    add.addFiles->trigger();
    EXPECT_EQ(startedIn, Q(videos.Path().string()));
    EXPECT_EQ(Names(), (QStringList{"a.mp4", "b.mkv"}));

    // A picked folder is a dropped folder: its own videos replace the list.
    folder = Q(other.Path().string());
    add.addFolder->trigger();
    EXPECT_EQ(Names(), (QStringList{"d.flv", "c.ts"}));
    folder.clear();
    add.addFolder->trigger();
    EXPECT_EQ(Names(), (QStringList{"d.flv", "c.ts"}));

    // Both are on the list's menu after its own commands, and on the keyboard of the window.
    QMenu* menu = window->processing->list->ContextMenu();
    EXPECT_EQ(menu->actions().indexOf(test::MenuAction(menu, "添加文件…")),
              menu->actions().indexOf(test::MenuAction(menu, "全部停止")) + 2);
    EXPECT_NE(test::MenuAction(menu, "添加文件夹…"), nullptr);
    EXPECT_EQ(add.addFiles->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(add.addFolder->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    picked = {Q(videos / "b.mkv")};
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Names(), (QStringList{"a.mp4", "b.mkv"}));
    folder = Q(other.Path().string());
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Names(), (QStringList{"d.flv", "c.ts"}));
}

TEST_F(DesktopTest, OtherVideoTypesAreCountedInTheStatusBarUntilTheSettingListsThem) {
    test::TempDir videos;
    for (const char* name : {"a.mp4", "b.mov", "c.MOV", "d.webm", "notes.txt"}) {
        Touch(videos / name);
    }
    ASSERT_TRUE(WaitFor([&] { return Control<QCheckBox>(window, "选择框_其他视频格式"); }));
    QCheckBox* other = Find<QCheckBox>("选择框_其他视频格式");
    EXPECT_EQ(other->text(), QStringLiteral("也列出其他视频格式"));
    EXPECT_FALSE(other->isChecked());

    window->processing->AddAsDropped(Q(videos.Path().string()));
    ASSERT_TRUE(WaitFor([&] { return Names() == QStringList{"a.mp4"}; }))
        << Names().join(' ').toStdString();
    const QString notice = window->noticeLine->toolTip();
    EXPECT_TRUE(notice.contains(QStringLiteral("未列出 3 个其他格式的视频（.mov × 2, .webm × 1）")))
        << notice.toStdString();

    other->setChecked(true);
    window->status->ShowNotice(QString());
    window->processing->AddAsDropped(Q(videos.Path().string()));
    ASSERT_TRUE(WaitFor([&] {
        return Names() == QStringList{"a.mp4", "b.mov", "c.MOV", "d.webm"};
    })) << Names().join(' ').toStdString();
    EXPECT_TRUE(window->noticeLine->toolTip().isEmpty());
}

TEST_F(DesktopTest, TaskListsPickedInTheDialogAreImported) {
    test::TempDir lists;
    std::ofstream(lists / "one.txt") << "第一集----http://127.0.0.1/1.m3u8\r\n\r\n"
                                        "第二集----http://127.0.0.1/2.m3u8\r\n";
    std::ofstream(lists / "two.txt") << "第三集----http://127.0.0.1/3.m3u8\r\n";
    window->addWork->choose.taskLists = [&](QWidget*, const QString&) {
        return QStringList{Q(lists / "one.txt"), Q(lists / "two.txt")};
    };
    auto* button = Find<QPushButton>("按钮_导入任务列表");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("导入任务列表…"));
    button->click();
    // Each file as if dropped, in order, with "多次导入" checked as it is at first.
    QAbstractItemModel* downloads = window->download->list->model();
    QApplication::processEvents();
    ASSERT_EQ(downloads->rowCount(), 3);
    const QStringList expected[] = {{"1", "第一集", "http://127.0.0.1/1.m3u8", "等待下载"},
                                    {"3", "第二集", "http://127.0.0.1/2.m3u8", "等待下载"},
                                    {"1", "第三集", "http://127.0.0.1/3.m3u8", "等待下载"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(Cell(downloads, row, column), expected[row][column]) << row << column;
        }
    }
}

TEST_F(DesktopTest, OpenedPathsAreAddedAsADropAndShowTheWindow) {
    test::TempDir videos;
    for (const char* name : {"b.mkv", "a.mp4"}) Touch(videos / name);
    window->hide();
    desktop->Open({Q(videos / "b.mkv")});
    EXPECT_EQ(Names(), (QStringList{"a.mp4", "b.mkv"}));
    EXPECT_TRUE(window->isVisible());
    // Nothing named: the list stays as it is.
    desktop->Open({});
    EXPECT_EQ(Names().size(), 2);
    // A path that is not there leaves the list alone and says which one it was.
    const QString gone = Q(videos / "gone.mp4");
    desktop->Open({gone});
    EXPECT_EQ(Names().size(), 2);
    auto* notice = test::OpenNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().contains(gone)) << notice->text().toStdString();
    notice->close();
}

// The real program, started a second time while this test's window listens for it.
QProcess* StartProgram(const QStringList& arguments, const QString& folder,
                       const std::string& runtime) {
    auto* program = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Q(runtime));
    program->setProcessEnvironment(environment);
    program->setWorkingDirectory(folder);
    program->setProcessChannelMode(QProcess::MergedChannels);
    program->start(QStringLiteral(VANTARO_GUI_PATH), arguments);
    return program;
}

TEST_F(DesktopTest, ASecondStartHandsItsPathsToTheRunningWindow) {
    test::TempDir runtime;
    test::TempDir videos;
    for (const char* name : {"b.mkv", "a.mp4"}) Touch(videos / name);
    test::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.Path().string());
    EXPECT_EQ(InstanceChannel::DefaultName(), Q(runtime / "vantaro.socket"));

    InstanceChannel channel;
    ASSERT_TRUE(channel.Claim({}));
    channel.opened = [this](const QStringList& paths) { desktop->Open(paths); };
    struct Case {
        const char* what;
        QStringList arguments;
        QStringList names;
    };
    // A relative path is taken from the folder the second start ran in.
    const Case cases[] = {
        {"a path", {QStringLiteral("a.mp4")}, {"a.mp4", "b.mkv"}},
        {"no path only shows the window", {}, {"a.mp4", "b.mkv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->showMinimized();
        std::unique_ptr<QProcess> second(
            StartProgram(c.arguments, Q(videos.Path().string()), runtime.Path().string()));
        // The answer comes from this event loop, so the wait must keep it turning.
        ASSERT_TRUE(WaitFor([&] { return second->state() == QProcess::NotRunning; }));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0) << second->readAll().toStdString();
        EXPECT_EQ(Names(), c.names);
        EXPECT_FALSE(window->isMinimized());
    }
}

// Whatever else reaches the socket, the window keeps answering later starts, and a start does
// not take a window that never answers for one that took its paths.
TEST(InstanceChannelTest, StrangeCallersAreDroppedAndAHungWindowTakesNothing) {
    test::GuiApp();
    test::TempDir runtime;
    const QString name = Q(runtime / "vantaro.socket");
    {
        InstanceChannel window(name);
        ASSERT_TRUE(window.Claim({}));
        QStringList received;
        window.opened = [&received](const QStringList& paths) { received = paths; };
        // One caller says something else, one says nothing and stays.
        const platform::LocalSocket stranger = platform::ConnectLocal(runtime / "vantaro.socket");
        const platform::LocalSocket silent = platform::ConnectLocal(runtime / "vantaro.socket");
        ASSERT_NE(stranger, platform::kNoLocalSocket);
        ASSERT_NE(silent, platform::kNoLocalSocket);
        const QByteArray junk(64, 'x');
        ASSERT_TRUE(platform::SendLocal(stranger, junk.constData(), junk.size(), 1000));
        char answer = 0;
        EXPECT_TRUE(WaitFor([&] { return platform::ReceiveLocal(stranger, &answer, 1, 0) == 0; }))
            << "a caller that is not a start is sent away without an answer";

        // The start's hand-over waits in its own thread: this loop must turn to answer it.
        bool handedOver = false;
        std::thread start(
            [&] { handedOver = InstanceChannel(name).HandOver({QStringLiteral("/v/a.mp4")}); });
        EXPECT_TRUE(WaitFor([&] { return !received.isEmpty(); }));
        start.join();
        EXPECT_TRUE(handedOver);
        EXPECT_EQ(received, QStringList{QStringLiteral("/v/a.mp4")});
        platform::CloseLocal(stranger);
        platform::CloseLocal(silent);
    }
    // A window that listens but never answers.
    const platform::LocalSocket hung = platform::ListenLocal(runtime / "vantaro.socket");
    ASSERT_NE(hung, platform::kNoLocalSocket);
    InstanceChannel start(name);
    EXPECT_FALSE(start.HandOver({QStringLiteral("/v/a.mp4")}, 300));
    // The next start becomes the window in its place.
    EXPECT_TRUE(start.Listen());
    platform::CloseLocal(hung);
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithoutADisplay) {
    test::GuiApp();
    struct Case {
        QString argument;
        int exitCode;
        QString shown;
        const char* display = nullptr;  // none
    };
    const test::TempDir work;
    const QString folder = QString::fromStdString(work.Path().string());
    const Case cases[] = {
        {QStringLiteral("--help"), 0, QStringLiteral("--version")},
        {QStringLiteral("-h"), 0, QStringLiteral("[PATH...]")},
        {QStringLiteral("--version"), 0, QStringLiteral("vantaro ")},
        // Refused as such, not ended by a platform that finds no display.
        {QStringLiteral("--bogus"), 1, QStringLiteral("bogus")},
        // A start with work but nowhere to show it says so, without a display or with one that
        // is not there.
        {folder, 1, QStringLiteral("DISPLAY")},
        {folder, 1, QStringLiteral("DISPLAY"), ":4242"},
    };
    for (const Case& c : cases) {
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(QString::fromLatin1(name));
        }
        if (c.display)
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VANTARO_GUI_PATH), {c.argument});
        ASSERT_TRUE(program.waitForFinished(60000)) << c.argument.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.argument.toStdString();
        EXPECT_EQ(program.exitCode(), c.exitCode) << c.argument.toStdString();
        EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).contains(c.shown))
            << c.argument.toStdString();
    }
    // An option the program does not know is refused, and no window opens.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VANTARO_GUI_PATH), {QStringLiteral("--no-such-option")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 1);
}

TEST_F(DesktopTest, ResultsGoToTheRunDirectoryOrElseTheVideosFolder) {
    test::TempDir home;
    test::ScopedEnvironment homeDir("HOME", home.Path().string());
    test::ScopedEnvironment config("XDG_CONFIG_HOME", home / ".config");
    // A run directory that can be written is the result folder, as it always was.
    EXPECT_EQ(Value("编辑框_下载路径"), run.Path().string());
    EXPECT_FALSE(std::filesystem::exists(home / "Videos"));

    // One that nobody can write (a folder under a file): the videos folder's Vantaro, made.
    Touch(run / "file");
    Start(run / "file/bin");
    const std::string results = home / "Videos/Vantaro";
    EXPECT_TRUE(std::filesystem::is_directory(results));
    EXPECT_EQ(Value("编辑框_下载路径"), results);
    EXPECT_EQ(Value("编辑框_去水印保存目录"), results + "/已去除水印/");
    window->tabs->setCurrentWidget(window->download);
    EXPECT_EQ(Value("编辑框_保存路径"), results + "/已下载视频/");
    EXPECT_TRUE(std::filesystem::is_directory(results + "/已下载视频"));
    window->tabs->setCurrentWidget(window->recording);
    EXPECT_EQ(Value("编辑框_录像保存路径"), results + "/已录制视频/");
}

// Gone, or a zombie that only waits for whoever reaps orphans here; the limit only keeps a
// failure from hanging the test.
bool EndsSoon(long process) {
    auto ended = [process] {
        std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
    };
    for (int i = 0; i < 1000 && !ended(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ended();
}

// The window's look at the tool's version is a run like any other: the tool gets its pipes and
// nothing else the window holds, leads a group of its own, and does not outlive a window killed
// outright.
TEST(ToolVersionLook, TheToolGetsOnlyItsPipesAndEndsWithTheWindow) {
    test::GuiApp();
    test::TempDir dir;
    const std::string started = dir / "started";
    const std::string tool =
        test::FakeToolRunningFirst(dir, "--touch " + started + " --sleep-ms 60000");
    // Held open without close-on-exec, as a file the window inherited would be.
    const int held = ::open((dir / "held").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(held, 0);
    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VANTARO_FFMPEG"), Q(tool));
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        environment.insert(QString::fromLatin1(name), Q(dir.Path().string()));
    }
    window.setProcessEnvironment(environment);
    window.setWorkingDirectory(Q(dir.Path().string()));
    window.start(QStringLiteral(VANTARO_GUI_PATH), {});
    ASSERT_TRUE(window.waitForStarted());
    ::close(held);
    const auto windowPid = static_cast<pid_t>(window.processId());
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(started); }))
        << window.readAll().toStdString();

    const std::filesystem::path fake = std::filesystem::canonical(test::FakeTool());
    std::vector<long> tools;
    for (long child : test::ChildrenOf(windowPid)) {
        std::error_code ignored;
        const auto exe =
            std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", ignored);
        if (exe == fake) tools.push_back(child);
    }
    ASSERT_FALSE(tools.empty());
    for (long process : tools) {
        std::vector<int> open;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd")) {
            open.push_back(std::stoi(fd.path().filename().string()));
        }
        std::sort(open.begin(), open.end());
        EXPECT_EQ(open, (std::vector<int>{0, 1, 2})) << "the tool holds more than its pipes";
        EXPECT_EQ(::getpgid(static_cast<pid_t>(process)), process);
    }
    ::kill(windowPid, SIGKILL);
    window.waitForFinished();
    for (long process : tools) {
        EXPECT_TRUE(EndsSoon(process)) << "the tool outlived the window";
        ::kill(-static_cast<pid_t>(process), SIGKILL);
        ::kill(static_cast<pid_t>(process), SIGKILL);
    }
}

// An installed program's folder is never the result folder, even where this user (root) could
// write there.
TEST_F(DesktopTest, ResultsNeverGoIntoASystemFolder) {
    test::TempDir home;
    test::ScopedEnvironment homeDir("HOME", home.Path().string());
    test::ScopedEnvironment config("XDG_CONFIG_HOME", home / ".config");
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/opt", "/"}) {
        EXPECT_TRUE(IsSystemFolder(QString::fromUtf8(folder))) << folder;
        EXPECT_EQ(DefaultResultFolder(folder), home / "Videos/Vantaro") << folder;
    }
    EXPECT_FALSE(IsSystemFolder(QString::fromStdString(run.Path().string())));
    EXPECT_FALSE(IsSystemFolder(QStringLiteral("/usrlocal/bin")));
}

// Qt's file dialog keeps its last folder in the user's config folder ("QtProject"): only while
// 记住设置 is checked.
TEST_F(DesktopTest, QtsDialogsKeepNothingUnlessSettingsAreRemembered) {
    test::TempDir home;
    test::ScopedEnvironment homeDir("HOME", home.Path().string());
    test::ScopedEnvironment config("XDG_CONFIG_HOME", home / ".config");
    Start(run.Path().string());
    auto useADialog = [&] {
        QFileDialog dialog(window, QStringLiteral("x"), Q(run.Path().string()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QApplication::processEvents();
        dialog.reject();
    };
    const std::string qtSettings = home / ".config/QtProject.conf";
    useADialog();
    EXPECT_FALSE(std::filesystem::exists(qtSettings));
    Find<QCheckBox>("选择框_记住设置")->setChecked(true);
    useADialog();
    EXPECT_TRUE(std::filesystem::exists(qtSettings));
    Find<QCheckBox>("选择框_记住设置")->setChecked(false);
}

TEST_F(DesktopTest, RememberedSettingsComeBackAtTheNextStartUntilForgotten) {
    test::TempDir config;
    test::TempDir elsewhere;
    test::ScopedEnvironment configHome("XDG_CONFIG_HOME", config.Path().string());
    const std::string file = config / "Vantaro/vantaro.conf";
    EXPECT_EQ(RememberedSettings::FilePath(), Q(file));
    struct Choice {
        const char* control;
        std::string chosen;
        std::string initial;
    };
    const Choice choices[] = {
        {"编辑框_下载路径", elsewhere.Path().string(), run.Path().string()},
        {"组合框_选择输出格式", "2", "0"},
        {"编辑框_X轴百分比", "60", "75"},
        {"组合框_图片", "3", "0"},
        {"颜色选择器1", "65280", "255"},
        {"选择框3", "0", "1"},
        {"选择框_其他视频格式", "1", "0"},
        {"选择框_长视频分段并行", "1", "0"},
        {"组合框_选择输出格式2", "3", "0"},
        {"编辑框_录屏帧率", "10", "25"},
        {"编辑框_线程", "3", "5"},
        {"编辑框_保存路径", elsewhere / "downloads/", ""},
        // The desktop portal's restore token, so that recording after a restart asks nothing.
        {"编辑框_录屏恢复令牌", "a-restore-token", ""},
    };
    auto choose = [&] {
        for (const Choice& c : choices) {
            QWidget* control = Control<QWidget>(window, c.control);
            ASSERT_NE(control, nullptr) << c.control;
            if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(Q(c.chosen));
            if (auto* box = qobject_cast<QComboBox*>(control))
                box->setCurrentIndex(std::stoi(c.chosen));
            if (auto* box = qobject_cast<QCheckBox*>(control)) box->setChecked(c.chosen == "1");
            if (auto* picker = qobject_cast<ColorPicker*>(control)) {
                picker->SetColorValue(std::stoul(c.chosen));
            }
        }
        window->resize(900, 720);
    };
    auto expectInitial = [&] {
        for (const Choice& c : choices) EXPECT_EQ(Value(c.control), c.initial) << c.control;
        EXPECT_EQ(Value(kRememberControl), "0");
    };

    // Off at first: nothing is written, and the next start has the designed values.
    Start(run.Path().string());
    expectInitial();
    choose();
    Start(run.Path().string());
    EXPECT_FALSE(std::filesystem::exists(file));
    expectInitial();

    // On: the choices and the window's size are in the user's config folder at the close.
    Find<QCheckBox>(kRememberControl)->setChecked(true);
    EXPECT_TRUE(std::filesystem::exists(file));
    choose();
    Start(run.Path().string());
    for (const Choice& c : choices) EXPECT_EQ(Value(c.control), c.chosen) << c.control;
    EXPECT_EQ(Value(kRememberControl), "1");
    EXPECT_EQ(window->size(), QSize(900, 720));
    // A preset corner came back with what it does to the custom fields.
    EXPECT_FALSE(Find<QLineEdit>("编辑框_X轴百分比")->isEnabled());
    // The remembered download folder stays when the tab is selected.
    window->tabs->setCurrentWidget(window->download);
    EXPECT_EQ(Value("编辑框_保存路径"), elsewhere / "downloads/");

    // Off again: forgotten at once, and the next start is as the first.
    Find<QCheckBox>(kRememberControl)->setChecked(false);
    EXPECT_FALSE(std::filesystem::exists(file));
    Start(run.Path().string());
    expectInitial();
}

TEST_F(DesktopTest, ClosingWhileABatchRunsAsksFirst) {
    test::TempDir videos;
    Touch(videos / "a.mp4");
    desktop->Open({Q(videos / "a.mp4")});
    ASSERT_EQ(Names(), QStringList{"a.mp4"});
    QStringList asked;
    bool answer = false;
    window->ask = [&](const QString& question) {
        asked << question;
        return answer;
    };
    // Nothing at work: closing asks nothing (checked on a second window of its own).
    {
        test::TempDir otherRun;
        Desktop idle(otherRun.Path().string());
        bool idleAsked = false;
        idle.Window().ask = [&](const QString&) { return idleAsked = true; };
        idle.Window().show();
        idle.Window().close();
        EXPECT_FALSE(idleAsked);
        EXPECT_FALSE(idle.Window().isVisible());
    }

    core::ProcessingContext& context = desktop->Context();
    ASSERT_TRUE(context.batch.Start(
        [&context](int row) {
            core::RunRowStep(context, {test::FakeTool(), "--sleep-ms", "60000"}, row - 1);
        },
        1, 1));
    ASSERT_TRUE(WaitFor([&] { return context.runner.Running(); }));

    // "No" keeps the window and the batch.
    window->close();
    EXPECT_EQ(asked, QStringList{QStringLiteral("有任务正在处理，确定退出吗？")});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(context.batch.Running());

    // "退出" asks the same; "yes" ends the tool and the batch at once.
    answer = true;
    QElapsedTimer clock;
    clock.start();
    desktop->Tray().ExitAction()->trigger();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(context.batch.Running());
    EXPECT_FALSE(context.runner.Running());
    EXPECT_LT(clock.elapsed(), 30000);
}

}  // namespace
}  // namespace vantaro::shell
