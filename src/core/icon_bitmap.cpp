#include "core/icon_bitmap.h"

namespace vantaro::core {

namespace {

std::uint32_t Little32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint16_t Little16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

constexpr std::uint32_t kInformationHeader = 40;
constexpr int kLargestSide = 256;

}  // namespace

std::optional<IconPixels> DecodeIconBitmap(const unsigned char* data, std::size_t size) {
    if (size < kInformationHeader) return std::nullopt;
    const std::uint32_t headerSize = Little32(data);
    const auto width = static_cast<std::int32_t>(Little32(data + 4));
    // The height counts the colour rows and the mask's rows together.
    const auto bothHeights = static_cast<std::int32_t>(Little32(data + 8));
    const std::uint16_t bits = Little16(data + 14);
    const std::uint32_t compression = Little32(data + 16);
    if (headerSize < kInformationHeader || headerSize > size || bits != 32 || compression != 0 ||
        width <= 0 || width > kLargestSide || bothHeights <= 0 || bothHeights % 2 != 0 ||
        bothHeights / 2 > kLargestSide) {
        return std::nullopt;
    }
    const int height = bothHeights / 2;
    const std::size_t colourRow = static_cast<std::size_t>(width) * 4;
    const std::size_t maskRow = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t colourStart = headerSize;
    const std::size_t maskStart = colourStart + colourRow * static_cast<std::size_t>(height);
    if (maskStart > size) return std::nullopt;
    const bool hasMask = maskStart + maskRow * static_cast<std::size_t>(height) <= size;

    IconPixels pixels{width, height, {}};
    pixels.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const unsigned char* row =
            data + colourStart + colourRow * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = Little32(row + 4 * x);  // blue, green, red, alpha
            anyAlpha = anyAlpha || (pixel >> 24) != 0;
            pixels.argb[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    if (anyAlpha) return pixels;
    if (!hasMask) return std::nullopt;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row =
            data + maskStart + maskRow * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
            std::uint32_t& pixel = pixels.argb[static_cast<std::size_t>(y) * width + x];
            pixel = transparent ? 0 : (pixel | 0xff000000u);
        }
    }
    return pixels;
}

}  // namespace vantaro::core
