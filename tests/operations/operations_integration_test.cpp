#include <gtest/gtest.h>

#include <fstream>

#include "core/drop_import.h"
#include "core/list_commands.h"
#include "core/processing_context.h"
#include "operations/conversion.h"
#include "operations/effect_chain.h"
#include "operations/effect_recipes.h"
#include "operations/tool_capabilities.h"
#include "test_support.h"

namespace vantaro::operations {

namespace {

// One clip in a folder of its own, imported into a context's list, and the effects' output root.
class EffectsFixture {
  public:
    EffectsFixture() : context(notices, notices) {
        std::filesystem::create_directory(dir.Path() / "in");
        clipMade = test::MakeClip(dir / "in/clip.mp4", 2, 160, 120, true);
        core::DropImport(context.list, dir / "in/clip.mp4");
        context.controls.Set(kOutputRootControl, dir.Path().string());
        for (const auto& s : kEffectSettings) context.controls.Set(s.control, s.defaultText);
        PrepareEffectsStart(dir.Path().string());
    }
    void Check(std::initializer_list<int> numbers) {
        for (const auto& recipe : EffectRecipes()) {
            bool on = std::find(numbers.begin(), numbers.end(), recipe.number) != numbers.end();
            context.controls.SetChecked(recipe.checkBox, on);
        }
    }
    std::string RunRow() {
        context.batch.Start(EffectChainWorker(context, test::Ffmpeg()), 1, 1);
        context.batch.WaitUntilIdle();
        return context.list.Cell(0, core::kStatus);
    }
    std::string Ok() const { return dir / "短视频/clip_ok.mp4"; }

    test::TempDir dir;
    test::NoticeRecorder notices;
    core::ProcessingContext context;
    bool clipMade = false;
};

// Names in a folder, hidden ones included, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first frame of a file, passed through `filter`, as 32x24 RGB bytes.
std::string FirstFrame(const std::string& path, const std::string& filter = "null") {
    return test::RunProgramStdout({test::Ffmpeg(), "-v", "error", "-i", path, "-frames:v", "1",
                                   "-vf", filter + ",scale=32:24", "-f", "rawvideo", "-pix_fmt",
                                   "rgb24", "-"})
        .output;
}

// The mean difference of two frames' bytes (255 when their sizes differ).
double FrameDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
    }
    return sum / static_cast<double>(a.size());
}

struct RecipeSize {
    int number, width, height;
};

class EachRecipe : public testing::TestWithParam<RecipeSize> {};

}  // namespace

TEST_P(EachRecipe, WritesAPlayableFileOfTheExpectedSize) {
    EffectsFixture f;
    ASSERT_TRUE(f.clipMade);
    f.Check({GetParam().number});
    EXPECT_EQ(f.RunRow(), "完成");
    auto probe = test::Probe(f.Ok());
    ASSERT_TRUE(probe.hasVideo);
    EXPECT_EQ(probe.width, GetParam().width);
    EXPECT_EQ(probe.height, GetParam().height);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "短视频/clip_temp.mp4"));
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, EachRecipe,
    testing::Values(RecipeSize{1, 160, 120}, RecipeSize{2, 160, 120}, RecipeSize{3, 160, 120},
                    RecipeSize{4, 160, 120}, RecipeSize{5, 160, 120}, RecipeSize{6, 120, 160},
                    RecipeSize{7, 120, 160}, RecipeSize{8, 120, 160},
                    // transpose=4 leaves a landscape picture as it is (passthrough=landscape).
                    RecipeSize{9, 160, 120}, RecipeSize{10, 160, 120}, RecipeSize{11, 160, 120},
                    RecipeSize{12, 160, 120}, RecipeSize{13, 160, 120}, RecipeSize{14, 1080, 1920},
                    RecipeSize{15, 160, 360}, RecipeSize{16, 160, 120}, RecipeSize{17, 160, 120},
                    RecipeSize{18, 160, 120}, RecipeSize{19, 160, 120}, RecipeSize{20, 160, 120},
                    RecipeSize{21, 160, 120}, RecipeSize{22, 160, 120}, RecipeSize{23, 160, 120},
                    RecipeSize{24, 80, 60}, RecipeSize{25, 160, 120}, RecipeSize{26, 160, 120},
                    RecipeSize{27, 160, 120}, RecipeSize{28, 160, 120}, RecipeSize{29, 160, 120}),
    [](const auto& info) { return "Recipe" + std::to_string(info.param.number); });

TEST(EffectChain, ThreeStepsEachReadTheOneBefore) {
    EffectsFixture f;
    ASSERT_TRUE(f.clipMade);
    f.Check({1, 6, 15});  // flip, rotate to 120x160, then three of them stacked
    EXPECT_EQ(f.RunRow(), "完成");
    auto probe = test::Probe(f.Ok());
    EXPECT_EQ(probe.width, 120);
    EXPECT_EQ(probe.height, 480);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "短视频/clip_temp.mp4"));
}

TEST(EffectChain, AResultLeftFromAnEarlierBatchIsReadUnlessRecipeOneStartsTheChain) {
    struct Case {
        std::initializer_list<int> recipes;
        int width, height;
    };
    // The earlier result is 64x48, the source 160x120; recipe 6 turns a picture on its side.
    const Case cases[] = {{{2, 6}, 48, 64}, {{6}, 48, 64}, {{1, 6}, 120, 160}};
    for (const auto& c : cases) {
        EffectsFixture f;
        ASSERT_TRUE(f.clipMade);
        ASSERT_TRUE(test::MakeClip(f.Ok(), 1, 64, 48, false));
        // A file of that name is not the chain's: it is neither read nor removed.
        ASSERT_TRUE(test::MakeClip(f.dir / "短视频/clip_temp.mp4", 1, 32, 32, false));
        f.Check(c.recipes);
        EXPECT_EQ(f.RunRow(), "完成");
        auto probe = test::Probe(f.Ok());
        EXPECT_EQ(probe.width, c.width) << *c.recipes.begin();
        EXPECT_EQ(probe.height, c.height) << *c.recipes.begin();
        EXPECT_EQ(test::Probe(f.dir / "短视频/clip_temp.mp4").width, 32);
    }
}

TEST(EffectChain, AnEarlierResultStaysWhenTheNewStepFails) {
    EffectsFixture f;
    ASSERT_TRUE(f.clipMade);
    ASSERT_TRUE(test::MakeClip(f.Ok(), 1, 64, 48, false));
    f.context.controls.Set(kGridX.control, "abc");  // the grid step fails in the tool
    f.Check({27});
    EXPECT_EQ(f.RunRow(), "失败");
    EXPECT_EQ(test::Probe(f.Ok()).width, 64);
}

TEST(EffectChain, AStoppedStepIsSkippedAndTheNextReadsTheLastGoodResult) {
    // Flip, rotate (stopped as it starts), then three copies stacked: without the rotation the
    // stack is 160x360; a chain ended by the stop would leave the 160x120 flip.
    using Stop = void (*)(core::ProcessingContext&);
    const std::pair<const char*, Stop> stops[] = {
        {"停止选中",
         [](core::ProcessingContext& c) { core::StopSelected(c.runner, c.list, c.batch); }},
        {"全部停止", [](core::ProcessingContext& c) { core::StopAll(c.runner, c.batch); }},
    };
    for (const auto& [name, stop] : stops) {
        EffectsFixture f;
        ASSERT_TRUE(f.clipMade);
        f.context.list.SetChecked(0, true);
        int banners = 0;
        f.context.console = [&, stop = stop](std::string_view read) {
            if (read.find("ffmpeg version") != std::string_view::npos && ++banners == 2) {
                stop(f.context);
            }
        };
        f.Check({1, 6, 15});
        EXPECT_EQ(f.RunRow(), "完成") << name;
        EXPECT_EQ(banners, 3) << name;
        auto probe = test::Probe(f.Ok());
        EXPECT_EQ(probe.width, 160) << name;
        EXPECT_EQ(probe.height, 360) << name;
        EXPECT_NE(f.context.list.Note(0).find("视频顺时针90度旋转"), std::string::npos)
            << name << ": " << f.context.list.Note(0);
        EXPECT_EQ(NamesIn(f.dir / "短视频"), std::vector<std::string>{"clip_ok.mp4"}) << name;
    }
}

TEST(EffectChain, AFailedStepIsPassedOverAndTheRowEndsFailed) {
    EffectsFixture f;
    ASSERT_TRUE(f.clipMade);
    int banners = 0;
    f.context.console = [&](std::string_view read) {
        if (read.find("ffmpeg version") != std::string_view::npos) ++banners;
    };
    f.context.controls.Set(kGridX.control, "abc");  // the grid step fails in the tool
    // The colour step greys the picture, so that its work shows in the frame.
    f.context.controls.Set(kSaturation.control, "0");
    f.context.controls.Set(kBrightness.control, "0");
    f.context.controls.Set(kHue.control, "0");
    f.Check({1, 27, 29});
    EXPECT_EQ(f.RunRow(), "失败");
    EXPECT_EQ(banners, 3);
    // The result is the source flipped and greyed: neither effect is missing.
    const std::string source = f.dir / "in/clip.mp4";
    const std::string result = FirstFrame(f.Ok());
    ASSERT_FALSE(result.empty());
    EXPECT_LT(FrameDifference(result, FirstFrame(source, "hflip,hue=s=0")), 4);
    EXPECT_GT(FrameDifference(result, FirstFrame(source, "hue=s=0")), 20);
    EXPECT_GT(FrameDifference(result, FirstFrame(source, "hflip")), 20);
    const std::string note = f.context.list.Note(0);
    EXPECT_NE(note.find("第 27 项「添加网格线」没有完成"), std::string::npos) << note;
    EXPECT_NE(note.find("结果只带有第 1 项「视频左右翻转画面」、第 29 项「视频调色」"),
              std::string::npos)
        << note;
    EXPECT_EQ(NamesIn(f.dir / "短视频"), std::vector<std::string>{"clip_ok.mp4"});
}

TEST(ToolCapabilities, NvencFallsBackToSoftwareWhereItDoesNotOpen) {
    // This machine has no NVIDIA adapter, though Debian's build lists the encoder.
    core::ToolRunner runner;
    auto encoder = HardwareH264Encoder(test::Ffmpeg(), runner);
    ASSERT_TRUE(encoder);
    if (!encoder->fellBack) GTEST_SKIP() << "h264_nvenc opens here";
    EXPECT_EQ(encoder->name, "libx264");
    EXPECT_NE(FallbackNote(*encoder).find("libx264"), std::string::npos);
    EXPECT_EQ(DelogoTakesBand(test::Ffmpeg(), runner), false);  // Debian's 5.1 dropped it
}

TEST(EffectChain, WithNoRecipeCheckedTheRowIsOnlyMadeReadyAndShown) {
    EffectsFixture f;
    std::vector<int> shown;
    f.context.showRow = [&](int row) { shown.push_back(row); };
    f.Check({});
    EXPECT_EQ(f.RunRow(), "准备就绪...");
    EXPECT_EQ(shown, std::vector<int>{0});
    EXPECT_FALSE(std::filesystem::exists(f.Ok()));
}

}  // namespace vantaro::operations
