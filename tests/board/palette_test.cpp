#include <gtest/gtest.h>

#include "board/palette.h"
#include "board_test_support.h"

namespace vantaro::board {
namespace {

TEST(PaletteGeometry, DesignedHostOf48By40) {
    const PaletteGeometry geometry = ComputePaletteGeometry(48);
    EXPECT_EQ(geometry.cellSize, 18);
    EXPECT_EQ(geometry.cells[0], (CellRectangle{5, 5, 23, 23}));
    EXPECT_EQ(geometry.cells[1], (CellRectangle{24, 5, 42, 23}));
    EXPECT_EQ(geometry.cells[2], (CellRectangle{5, 24, 23, 42}));
    EXPECT_EQ(geometry.cells[3], (CellRectangle{24, 24, 42, 42}));
    EXPECT_EQ(geometry.hostHeight, 48);
}

TEST(PaletteHitTest, PointsOfTheDesignedPalette) {
    struct Case {
        int x, y, tool;
    };
    const Case cases[] = {
        {4, 10, kNoTool}, {43, 10, kNoTool}, {10, 4, kNoTool}, {5, 5, 1},   {23, 23, 1},
        {24, 5, 2},       {42, 42, 4},       {5, 24, 3},       {10, 43, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PaletteHitTest(18, c.x, c.y), c.tool) << c.x << "," << c.y;
    }
}

TEST(PaletteSelection, AClickReturnsTheFrameToThePreviousTool) {
    test::EnsureApplication();
    Palette palette;
    ASSERT_EQ(palette.Setup(48, 0xF0F0F0), 48);
    EXPECT_EQ(palette.ToolId(1), kScreenToolId);
    EXPECT_EQ(palette.IndexOf(kConfirmToolId), 4);
    EXPECT_FALSE(palette.SelectTool(0));
    EXPECT_FALSE(palette.SelectTool(5));

    // The first tool keeps the frame: there was none before it.
    ASSERT_TRUE(palette.SelectTool(3));
    EXPECT_EQ(palette.Current(), 3);
    EXPECT_FALSE(palette.SelectTool(palette.Previous()));
    EXPECT_EQ(palette.Current(), 3);
    // A second tool selected by a click, then the frame goes back.
    ASSERT_TRUE(palette.SelectTool(2));
    EXPECT_EQ(palette.Previous(), 3);
    ASSERT_TRUE(palette.SelectTool(palette.Previous()));
    EXPECT_EQ(palette.Current(), 3);
    EXPECT_EQ(palette.Previous(), 3);
    // The frame is drawn in red on the selected cell and erased from the one left.
    EXPECT_EQ(palette.Picture().Pixel(5, 32), 255u);
    EXPECT_EQ(palette.Picture().Pixel(24, 12), 0xF0F0F0u);
}

}  // namespace
}  // namespace vantaro::board
