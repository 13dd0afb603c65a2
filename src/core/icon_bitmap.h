#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vantaro::core {

// One image of an icon file, as pixels: rows top to bottom, each pixel 0xAARRGGBB with straight
// (not premultiplied) alpha.
struct IconPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Reads an icon image in the bitmap layout icon files use (a 40-byte or longer information
// header, the colour rows bottom-up, then the one-bit transparency mask) when it has 32 bits per
// pixel and no compression, the kind the program carries. Its alpha is used; where every alpha
// is zero (icons drawn before alpha existed) the mask says what is transparent. Nothing for any
// other kind (fewer bits, a palette, a PNG image) or for bytes that end too early: the toolkit's
// readers take those.
std::optional<IconPixels> DecodeIconBitmap(const unsigned char* data, std::size_t size);

}  // namespace vantaro::core
