// Icon images in the bitmap layout of icon files: which kinds are read here, which are left to
// the toolkit, and where the pixels land.
#include "core/icon_bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantaro::core {
namespace {

struct Bitmap {
    int width = 2;
    int rows = 2;  // colour rows; the header counts twice as many
    int bits = 32;
    int compression = 0;
    // Bottom row first, as stored: blue, green, red, alpha per pixel.
    std::vector<std::uint32_t> pixels;
    bool withMask = true;
    unsigned char maskBits = 0;  // the first byte of every mask row
};

void Put(std::vector<unsigned char>& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::vector<unsigned char> Bytes(const Bitmap& bitmap) {
    std::vector<unsigned char> bytes;
    Put(bytes, 40, 4);
    Put(bytes, static_cast<std::uint32_t>(bitmap.width), 4);
    Put(bytes, static_cast<std::uint32_t>(bitmap.rows * 2), 4);
    Put(bytes, 1, 2);
    Put(bytes, static_cast<std::uint32_t>(bitmap.bits), 2);
    Put(bytes, static_cast<std::uint32_t>(bitmap.compression), 4);
    bytes.resize(40, 0);
    for (std::uint32_t pixel : bitmap.pixels) Put(bytes, pixel, 4);
    if (bitmap.withMask) {
        for (int row = 0; row < bitmap.rows; ++row) Put(bytes, bitmap.maskBits, 4);
    }
    return bytes;
}

std::optional<IconPixels> Decode(const std::vector<unsigned char>& bytes) {
    return DecodeIconBitmap(bytes.data(), bytes.size());
}

TEST(IconBitmap, ThirtyTwoBitImagesAreReadTopRowFirst) {
    // Stored bottom-up: the first two pixels are the bottom row.
    const Bitmap bitmap{.pixels = {0xff0000ffu, 0x80ff0000u, 0x00000000u, 0xff00ff00u}};
    const auto pixels = Decode(Bytes(bitmap));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 2);
    EXPECT_EQ(pixels->height, 2);
    EXPECT_EQ(pixels->argb,
              (std::vector<std::uint32_t>{0x00000000u, 0xff00ff00u, 0xff0000ffu, 0x80ff0000u}));
}

TEST(IconBitmap, WithoutAnyAlphaTheMaskSaysWhatIsTransparent) {
    // The mask's first bit is the left pixel: set means transparent.
    Bitmap bitmap{.pixels = {0x000000ffu, 0x0000ff00u, 0x00ff0000u, 0x00ffffffu}};
    bitmap.maskBits = 0x80;
    const auto pixels = Decode(Bytes(bitmap));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->argb,
              (std::vector<std::uint32_t>{0x00000000u, 0xffffffffu, 0x00000000u, 0xff00ff00u}));
}

TEST(IconBitmap, OtherKindsAndShortBytesAreLeftToTheToolkit) {
    const std::vector<std::uint32_t> four = {1, 2, 3, 4};
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> cut = Bytes({.pixels = four});
    cut.resize(40 + 12);
    const std::string png = "\x89PNG\r\n\x1a\n and the rest of a PNG image, long enough to try";
    const Case cases[] = {
        {"24 bits", Bytes({.bits = 24, .pixels = four})},
        {"compressed", Bytes({.compression = 3, .pixels = four})},
        {"colour rows cut short", cut},
        {"no alpha and no mask", Bytes({.pixels = {0, 0, 0, 0}, .withMask = false})},
        {"no width", Bytes({.width = 0, .pixels = {}})},
        {"larger than an icon", Bytes({.width = 257, .rows = 1, .pixels = {}})},
        {"a PNG image", std::vector<unsigned char>(png.begin(), png.end())},
        {"nothing", {}},
    };
    for (const Case& c : cases) EXPECT_FALSE(Decode(c.bytes)) << c.what;
}

}  // namespace
}  // namespace vantaro::core
