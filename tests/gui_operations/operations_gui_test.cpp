// The effects, picture watermark, clip and picture-in-picture pages under Qt's offscreen platform:
// the controls their workers read, the refusals before a batch, and an effect chain run from the
// window with the real ffmpeg.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/drop_import.h"
#include "core/processing_context.h"
#include "gui_test_support.h"
#include "operations/clip.h"
#include "operations/conversion.h"
#include "operations/effect_chain.h"
#include "operations/effect_recipes.h"
#include "operations/picture_in_picture.h"
#include "operations/picture_watermark.h"
#include "shell/controls.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "test_support.h"

namespace vantaro::shell {
namespace {

// Fixture for every test below: each test gets a fresh Desktop over its own temporary run
// directory, with the main window shown, so no control value or batch state carries over from one
// test to the next.
class OperationsPagesTest : public ::testing::Test {
  protected:
    // The Qt application is made ready before any widget exists; the window pointer is borrowed
    // from the desktop, which keeps ownership of it.
    void SetUp() override {
        test::GuiApp();
        desktop = std::make_unique<Desktop>(run.Path().string());
        window = &desktop->Window();
        window->show();
    }
    // Message boxes a test left open are closed first, and then the desktop is destroyed, taking
    // its window with it.
    void TearDown() override {
        test::CloseNotices();
        desktop.reset();
    }
    // A missing control records a failure that names it, but the test goes on and the returned
    // pointer is null.
    template <typename T>
    T* Find(const char* name) {
        T* control = Control<T>(window, name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    core::ProcessingContext& Context() { return desktop->Context(); }
    // Pending events are run after the import so that updates it posted reach the list before the
    // caller counts its rows.
    void Import(const std::string& path) {
        core::DropImport(Context().list, path);
        QApplication::processEvents();
    }

    // run is declared before desktop, so it is destroyed after it: the directory outlives the
    // desktop that works inside it.
    test::TempDir run;
    std::unique_ptr<Desktop> desktop;
    MainWindow* window = nullptr;
};

// Every control the four workers read, by the names the workers use, exists on the page and is
// mirrored with the value in the form the worker parses.
TEST_F(OperationsPagesTest, WorkersReadThePagesControls) {
    // One control name and the exact text the controls mirror should hold for it before the page
    // is touched.
    struct Read {
        std::string control;
        std::string value;
    };
    std::vector<Read> reads = {
        {operations::kOutputRootControl, run.Path().string()},
        {operations::kLogoPathControl, ""},
        {operations::kPresetControl, "0"},
        {operations::kInsetPathControl, ""},
        {operations::kClipStartControl, operations::kClipStartDefault},
        {operations::kClipEndControl, operations::kClipEndDefault},
    };
    // Both position box sets, for the watermark and for the inset, take the four defaults in the
    // order x percent, y percent, x margin, y margin.
    for (const auto& boxes :
         {operations::kWatermarkPositionBoxes, operations::kInsetPositionBoxes}) {
        const char* names[] = {boxes.xPercent, boxes.yPercent, boxes.xMargin, boxes.yMargin};
        for (int i = 0; i < 4; ++i) reads.push_back({names[i], operations::kPositionDefaults[i]});
    }
    // Every effect recipe starts with its check box off, which the mirror holds as "0".
    for (const auto& recipe : operations::EffectRecipes()) reads.push_back({recipe.checkBox, "0"});
    for (const auto& setting : operations::kEffectSettings) {
        // The grid colour is left out here because it is set and compared after the loop, not
        // checked against its default text.
        if (setting.control == operations::kGridColour.control) continue;  // below
        reads.push_back({setting.control, setting.defaultText});
    }
    for (const auto& read : reads) {
        EXPECT_NE(Control<QWidget>(window, read.control.c_str()), nullptr) << read.control;
        EXPECT_EQ(Context().controls.Text(read.control), read.value) << read.control;
    }

    // The grid colour reaches the worker as 0x00BBGGRR in decimal; red 15, green 10, blue 5.
    Find<ColorPicker>(operations::kGridColour.control)->SetColorValue(0x050A0F);
    // Worked number: 0x050A0F is 5·65536 + 10·256 + 15, which is 330255.
    EXPECT_EQ(Context().controls.Text(operations::kGridColour.control), "330255");
    Find<QCheckBox>("选择框_网格线")->setChecked(true);
    EXPECT_TRUE(Context().controls.Checked("选择框_网格线"));
}

// Index 0 is the only preset that enables the four custom boxes. The cases end on 0 again, so
// re-enabling after a disabled state is checked too. The mirror holds the index as a number.
TEST_F(OperationsPagesTest, PositionPresetEnablesTheCustomBoxesOnlyForCustom) {
    auto* preset = Find<QComboBox>("组合框_图片");
    const char* boxes[] = {"编辑框_X轴百分比", "编辑框_Y轴百分比", "编辑框_X轴右边边距",
                           "编辑框_Y轴顶边边距"};
    struct Case {
        int index;
        bool enabled;
    };
    for (const Case c : {Case{0, true}, Case{3, false}, Case{1, false}, Case{4, false},
                         Case{2, false}, Case{0, true}}) {
        preset->setCurrentIndex(c.index);
        for (const char* box : boxes) {
            EXPECT_EQ(Find<QLineEdit>(box)->isEnabled(), c.enabled) << c.index << " " << box;
        }
        EXPECT_EQ(Context().controls.Number("组合框_图片"), c.index);
        // Picture-in-picture keeps its own boxes.
        EXPECT_TRUE(Find<QLineEdit>("编辑框_X轴百分比2")->isEnabled());
    }
}

TEST_F(OperationsPagesTest, StartsRefusedBeforeAnyBatch) {
    test::TempDir videos;
    ASSERT_TRUE(test::MakeClip(videos / "a.mp4", 1));
    Import(videos.Path().string());
    ASSERT_EQ(Context().list.RowCount(), 1);
    // Taken before any click, so that each refusal can be shown to leave the row's status exactly
    // as it was.
    const std::string statusBefore = Context().list.Cell(0, core::kStatus);

    struct Case {
        const char* button;
        const char* message;
    };
    // The logo and inset paths are still empty, as their defaults are, so each of these two
    // buttons refuses with its own message.
    for (const Case c : {Case{"按钮_图片水印", "请先拖拽水印图片！"},
                         Case{"按钮_画中画", "请先拖拽画中画视频！"}}) {
        QTest::mouseClick(Find<QPushButton>(c.button), Qt::LeftButton);
        QMessageBox* notice = test::OpenNotice();
        ASSERT_NE(notice, nullptr) << c.button;
        EXPECT_EQ(notice->text().toStdString(), c.message);
        notice->close();
        QApplication::processEvents();
        EXPECT_FALSE(Context().batch.Running()) << c.button;
        EXPECT_EQ(Context().list.Cell(0, core::kStatus), statusBefore) << c.button;
    }

    // While another batch holds the runner, every one of the four buttons says so and starts
    // nothing.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // The job waits on the condition variable until release is set, which keeps the runner busy
    // for the whole loop of clicks below.
    ASSERT_TRUE(Context().batch.Start(
        [&](int) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
        },
        1, 1));
    // Both paths now point at a real file, so the watermark and inset buttons pass their
    // missing-file refusals and reach the busy check.
    Find<QLineEdit>("编辑框_LOGO路径")->setText(QString::fromStdString(videos / "a.mp4"));
    Find<QLineEdit>("编辑框_画中画路径")->setText(QString::fromStdString(videos / "a.mp4"));
    for (const char* button : {"按钮_杂项", "按钮_图片水印", "按钮_剪辑视频", "按钮_画中画"}) {
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        QMessageBox* notice = test::OpenNotice();
        ASSERT_NE(notice, nullptr) << button;
        EXPECT_EQ(notice->text().toStdString(), core::kBatchBusyMessage) << button;
        notice->close();
        QApplication::processEvents();
    }
    EXPECT_EQ(Context().list.Cell(0, core::kStatus), statusBefore);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    Context().batch.WaitUntilIdle();
}

TEST_F(OperationsPagesTest, EffectChainFromTheWindowCompletesEveryRow) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir videos;
    test::TempDir out;
    ASSERT_TRUE(test::MakeClip(videos / "one.mp4", 1, 160, 120));
    ASSERT_TRUE(test::MakeClip(videos / "two.mkv", 1, 160, 120));
    // The program is pointed at the same ffmpeg that the test found.
    setenv("VANTARO_FFMPEG", test::Ffmpeg().c_str(), 1);
    Import(videos.Path().string());
    ASSERT_EQ(Context().list.RowCount(), 2);

    Find<QLineEdit>("编辑框_下载路径")->setText(QString::fromStdString(out.Path().string()));
    // Left/right flip, then a clockwise turn: a chain of two steps, the second reading the first.
    Find<QCheckBox>("选择框_左右翻转")->setChecked(true);
    Find<QCheckBox>("选择框_顺时针90度旋转")->setChecked(true);
    QTest::mouseClick(Find<QPushButton>("按钮_杂项"), Qt::LeftButton);

    // The wait gives the batch up to 120 s to stop. WaitUntilIdle and the event pass that follow
    // let the last row updates reach the model before it is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Context().batch.Running(); }, 120000));
    Context().batch.WaitUntilIdle();
    QApplication::processEvents();

    QAbstractItemModel* model = window->processing->list->model();
    ASSERT_EQ(model->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(test::Cell(model, row, core::kStatus), QStringLiteral("完成")) << row;
    }
    const auto folder = out.Path() / operations::kEffectsFolder;
    for (const char* stem : {"one", "two"}) {
        const auto probe = test::Probe((folder / (std::string(stem) + "_ok.mp4")).string());
        EXPECT_TRUE(probe.ok && probe.hasVideo) << stem;
        // The 160x120 clip turned a quarter turn comes out 120 wide and 160 high; the flip leaves
        // the size as it is.
        EXPECT_EQ(probe.width, 120) << stem;
        EXPECT_EQ(probe.height, 160) << stem;
        // The intermediate file of the first step must not be left beside the result.
        EXPECT_FALSE(std::filesystem::exists(folder / (std::string(stem) + "_temp.mp4"))) << stem;
    }
    // A successful batch opens no message box.
    EXPECT_EQ(test::OpenNotice(), nullptr);
}

}  // namespace
}  // namespace vantaro::shell

namespace vantaro::shell {
namespace {

// With 长视频分段并行 checked, a row of a minute and more is encoded in slices on the cores and
// joined: the row ends 完成 with every frame, and a key frame stands where the second slice began.
TEST_F(OperationsPagesTest, SplitBoxEncodesALongRowInSlices) {
    if (test::Ffmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    // With fewer than two cores there are no slices to run in parallel, so the test is skipped.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (cores < 2) GTEST_SKIP() << "one core: nothing to split for";
    test::TempDir videos;
    test::TempDir out;
    // A 61 s clip, long enough for the row to be split; it is small, at 160x90, to keep the encode
    // quick.
    ASSERT_TRUE(test::MakeClip(videos / "long.mp4", 61, 160, 90));
    setenv("VANTARO_FFMPEG", test::Ffmpeg().c_str(), 1);
    Import(videos / "long.mp4");
    ASSERT_EQ(Context().list.RowCount(), 1);
    Find<QLineEdit>("编辑框_下载路径")->setText(QString::fromStdString(out.Path().string()));
    Find<QCheckBox>("选择框_长视频分段并行")->setChecked(true);
    Find<QCheckBox>("选择框_左右翻转")->setChecked(true);
    QTest::mouseClick(Find<QPushButton>("按钮_杂项"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Context().batch.Running(); }, 300000));
    Context().batch.WaitUntilIdle();
    QApplication::processEvents();
    Find<QCheckBox>("选择框_长视频分段并行")->setChecked(false);
    Find<QCheckBox>("选择框_左右翻转")->setChecked(false);

    QAbstractItemModel* model = window->processing->list->model();
    EXPECT_EQ(test::Cell(model, 0, core::kStatus), QStringLiteral("完成"));
    EXPECT_EQ(test::Cell(model, 0, core::kProgress), QStringLiteral("100%"));
    const std::string result = (out.Path() / operations::kEffectsFolder / "long_ok.mp4").string();
    auto frames = test::RunProgramStdout({test::Ffprobe(), "-v", "error", "-count_frames",
                                          "-select_streams", "v", "-show_entries",
                                          "stream=nb_read_frames", "-of", "csv=p=0", result});
    // 61 s at 25 frames per second is 1525 frames. An exact count shows that the joins neither
    // drop nor repeat a frame.
    EXPECT_EQ(std::atoi(frames.output.c_str()), 61 * 25) << frames.output;
    // One slice per core (at least 5 s each); the source has a key frame every 250 frames only.
    const int slices = std::min(cores, 61 / 5);
    // Worked example with 4 cores: slices is min(4, 12) = 4, integer division gives 1525 / 4 = 381
    // frames, and 381 / 25 puts the second slice at 15.24 s. That is not a multiple of the
    // source's 10 s key frame spacing.
    const double secondSlice = static_cast<double>(61 * 25 / slices) / 25;
    auto keys = test::RunProgramStdout({test::Ffprobe(), "-v", "error", "-skip_frame", "nokey",
                                        "-select_streams", "v", "-show_entries", "frame=pts_time",
                                        "-of", "csv=p=0", result});
    bool found = false;
    std::istringstream times(keys.output);
    for (std::string line; std::getline(times, line);) {
        // A 0.02 s tolerance is half of a 0.04 s frame at 25 fps, so only the frame at the slice
        // start can match.
        if (!line.empty() && std::abs(std::atof(line.c_str()) - secondSlice) < 0.02) found = true;
    }
    EXPECT_TRUE(found) << secondSlice << "\n" << keys.output;
    // The sound must survive the slicing and joining as well.
    EXPECT_TRUE(test::Probe(result).hasAudio);
}

}  // namespace
}  // namespace vantaro::shell
