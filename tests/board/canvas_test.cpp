#include <gtest/gtest.h>

#include <cstring>

#include "board/canvas.h"
#include "board_test_support.h"

namespace vantaro::board {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = 0x0000FF;
constexpr Colour kBlue = 0xFF0000;

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override { test::EnsureApplication(); }
};

TEST_F(CanvasTest, CreateOnAnExistingCanvasChangesNothing) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Create(100, 50, kWhite));
    canvas.SetPenColour(kRed);
    canvas.SetPixel(3, 4, kBlue);
    EXPECT_FALSE(canvas.Create(10, 10, kRed));
    EXPECT_EQ(canvas.Size(), QSize(100, 50));
    EXPECT_EQ(canvas.Pixel(3, 4), kBlue);
    EXPECT_EQ(canvas.Pixel(0, 0), kWhite);
    EXPECT_EQ(canvas.PenColour(), kRed);
    EXPECT_EQ(canvas.BackgroundColour(), kWhite);
}

TEST_F(CanvasTest, ResizeKeepsTheOldPixelsTopLeftAndFillsTheRest) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Create(100, 50, kWhite));
    canvas.SetBrushStyle(1 + 6);  // solid
    canvas.SetBrushColour(kBlue);
    canvas.SetPenColour(kBlue);
    canvas.DrawRectangle(0, 0, 100, 50);
    ASSERT_TRUE(canvas.Resize(200, 100));
    EXPECT_EQ(canvas.Size(), QSize(200, 100));
    EXPECT_EQ(canvas.Pixel(0, 0), kBlue);
    EXPECT_EQ(canvas.Pixel(99, 49), kBlue);
    EXPECT_EQ(canvas.Pixel(100, 49), kWhite);
    EXPECT_EQ(canvas.Pixel(99, 50), kWhite);
    EXPECT_EQ(canvas.Pixel(199, 99), kWhite);
    EXPECT_FALSE(canvas.Resize(std::nullopt, std::nullopt));
    ASSERT_TRUE(canvas.Resize(std::nullopt, 10));
    EXPECT_EQ(canvas.Size(), QSize(200, 10));
    Canvas never;
    EXPECT_FALSE(never.Resize(10, 10));
}

TEST_F(CanvasTest, HollowBrushStaysHollowWhenItsColourChanges) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Create(40, 40, kWhite));
    canvas.SetBrushStyle(0);
    canvas.SetBrushColour(kBlue);
    canvas.SetPenColour(kRed);
    canvas.SetPenWidth(2);
    canvas.DrawRectangle(5, 5, 35, 35);
    EXPECT_EQ(canvas.BrushStyle(), 0);
    EXPECT_EQ(canvas.Pixel(20, 20), kWhite);
    EXPECT_EQ(canvas.Pixel(5, 20), kRed);
    // A reversed rectangle is the same rectangle.
    canvas.Clear();
    canvas.DrawRectangle(35, 35, 5, 5);
    EXPECT_EQ(canvas.Pixel(5, 20), kRed);
    EXPECT_EQ(canvas.Pixel(20, 20), kWhite);
}

TEST_F(CanvasTest, CopySizesDefaultToTheSourceLessItsOrigin) {
    Canvas source;
    ASSERT_TRUE(source.Create(60, 40, kBlue));
    Canvas target;
    ASSERT_TRUE(target.Create(100, 100, kWhite));
    CopyRequest request;
    request.source = &source;
    request.sourceX = 10;
    request.sourceY = 20;
    ASSERT_TRUE(target.CopyTo(nullptr, request));
    EXPECT_EQ(target.Pixel(49, 19), kBlue);  // 60 - 10 by 40 - 20
    EXPECT_EQ(target.Pixel(50, 0), kWhite);
    EXPECT_EQ(target.Pixel(0, 20), kWhite);

    // A transparent copy leaves the target where the source has the transparent colour.
    source.SetPixel(0, 0, kRed);
    target.Clear();
    CopyRequest keyed;
    keyed.transparent = true;
    keyed.transparentColour = kBlue;
    ASSERT_TRUE(source.CopyTo(&target, keyed));
    EXPECT_EQ(target.Pixel(0, 0), kRed);
    EXPECT_EQ(target.Pixel(1, 1), kWhite);

    // Given source sizes stretch into the destination.
    target.Clear();
    CopyRequest stretched;
    stretched.width = 20;
    stretched.height = 20;
    stretched.sourceWidth = 10;
    stretched.sourceHeight = 10;
    ASSERT_TRUE(source.CopyTo(&target, stretched));
    EXPECT_EQ(target.Pixel(1, 1), kRed);  // the one red pixel became 2x2
    EXPECT_EQ(target.Pixel(19, 19), kBlue);
    EXPECT_EQ(target.Pixel(20, 20), kWhite);
}

TEST_F(CanvasTest, EncodeBmpWritesTheFileLayout) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Create(2, 2, kWhite));
    canvas.SetPixel(0, 1, kRed);  // bottom left: the first pixel of the file
    const std::string bmp = canvas.EncodeBmp();
    ASSERT_EQ(bmp.size(), 14u + 40u + 16u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(LittleEndian(bmp, 2, 4), 70u);
    EXPECT_EQ(LittleEndian(bmp, 6, 4), 0u);
    EXPECT_EQ(LittleEndian(bmp, 10, 4), 54u);
    EXPECT_EQ(LittleEndian(bmp, 14, 4), 40u);
    EXPECT_EQ(LittleEndian(bmp, 18, 4), 2u);
    EXPECT_EQ(LittleEndian(bmp, 22, 4), 2u);
    EXPECT_EQ(LittleEndian(bmp, 28, 2), 32u);
    EXPECT_EQ(LittleEndian(bmp, 30, 4), 0u);
    EXPECT_EQ(LittleEndian(bmp, 54, 4), 0x00FF0000u);  // blue, green, red, 0: red
    EXPECT_EQ(Canvas::PictureWidth(bmp), 2);
    EXPECT_EQ(Canvas::PictureHeight(bmp), 2);
    EXPECT_EQ(canvas.EncodeBmp(5, 3).size(), 14u + 40u + 5u * 3u * 4u);
}

TEST_F(CanvasTest, UnreadableBytesHaveNoSizeAndDrawNothing) {
    for (const std::string& bytes :
         {std::string(), std::string("not a picture"), std::string("\x89PNG\r\n\x1a\n", 8)}) {
        EXPECT_EQ(Canvas::PictureWidth(bytes), 0);
        EXPECT_EQ(Canvas::PictureHeight(bytes), 0);
        Canvas canvas;
        ASSERT_TRUE(canvas.Create(4, 4, kWhite));
        EXPECT_EQ(canvas.LoadPicture(bytes), nullptr);
        canvas.DrawPicture(canvas.LoadPicture(bytes), 0, 0);
        EXPECT_EQ(canvas.Pixel(0, 0), kWhite);
    }
}

TEST_F(CanvasTest, ZeroSizedAndReleasedCanvasesDrawNothing) {
    Canvas empty;
    EXPECT_FALSE(empty.Create(0, 0, kWhite));
    EXPECT_TRUE(empty.IsCreated());
    empty.DrawRectangle(0, 0, 5, 5);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_TRUE(empty.EncodeBmp().empty());
    // Growing it later gives a surface of the background colour.
    ASSERT_TRUE(empty.Resize(3, 3));
    EXPECT_EQ(empty.Pixel(2, 2), kWhite);
    empty.Release();
    EXPECT_FALSE(empty.IsCreated());
    EXPECT_TRUE(empty.Create(1, 1, kRed));
}

}  // namespace
}  // namespace vantaro::board
